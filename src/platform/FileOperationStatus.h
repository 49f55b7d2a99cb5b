#pragma once
// A snapshot of a running copy or move: the byte and item counts of the whole batch and
// the stage it is in, as the file operation engine reports them.
#include <cstdint>

namespace platform {

struct FileOperationStatus {
  enum StageKind : int32_t { StageIdle = 0, StageSizing = 1, StageCopying = 2, StageFinished = 3 };
  int32_t Stage = StageIdle;
  int64_t BytesComplete = 0;
  int64_t TotalBytes = 0;
  int64_t ObjectsComplete = 0;
  int64_t TotalObjects = 0;
};

}  // namespace platform
