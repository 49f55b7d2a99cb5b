/*
 * Saves in a single call by running a writer through one Write and Commit; if either throws, the
 * local writer's destructor drops what is left.
 */
#include "platform/AtomicFile.h"

#include "platform/AtomicFileWriter.h"

namespace platform {

void AtomicFile::Write(const FolderItem& target, std::string_view bytes) {
  AtomicFileWriter writer(target);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace platform
