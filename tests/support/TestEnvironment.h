#pragma once
// Per-process test environment: private HOME, XDG folders and TMPDIR, offscreen windows.
#include <string>

namespace testsupport {

// Makes a fresh temporary root and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR and TMPDIR into it. Sets
// QT_QPA_PLATFORM to offscreen with a 1440x900 screen unless already set.
void PrepareEnvironment();

// The temporary root made by PrepareEnvironment.
const std::string& TestRoot();

// A new empty folder below the test root, named after `hint`.
std::string MakeTempDir(const std::string& hint);

}  // namespace testsupport
