#pragma once
// Whether the mouse-down being handled now is a contextual click: a press of the
// secondary button, or of the primary one with Control (the Super key) held. Meant for a
// MouseDown handler of a control or window; false outside one. GUI thread only.
namespace platform {

bool IsContextualClick();

}  // namespace platform
