#pragma once
// Asking for the user's attention to one of our windows while the program is in the
// background: the window manager's urgency hint (the task bar entry flashes or is
// marked) until the window is activated.
namespace platform {

class Window;

void RequestAttention(const Window& window);

}  // namespace platform
