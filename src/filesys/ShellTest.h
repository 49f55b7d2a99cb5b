#pragma once
// Whether commands can be run at all on this machine.
class OSXFileInfo;

namespace ShellTest {
// True when "whoami" ran through the wrapper and succeeded; False when it failed or
// could not be started.
bool ShellTest(OSXFileInfo& info);
}  // namespace ShellTest
