#pragma once
// Whether commands can be run at all on this machine.
class OSXFileInfo;

namespace ShellTest {
// True when "whoami" runs through the wrapper; False when that raises.
bool ShellTest(OSXFileInfo& info);
}  // namespace ShellTest
