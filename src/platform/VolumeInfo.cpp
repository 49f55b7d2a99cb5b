/*
 * Builds the list of volumes from the mount table, and answers questions about one volume from
 * statvfs, stat and UDisks2. Whatever concerns the drive takes the same path: the mount at the
 * given point, its device, the UDisks2 block object of that device, then the drive object behind
 * it. An empty string at a step means there is no answer, and the callers take that as "no" or,
 * for Unmount, as the sign to run umount instead. Calls to UDisks2 block the calling thread up to
 * their time-out.
 */
#include "platform/VolumeInfo.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QVariantMap>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

namespace {

const char* kUDisks = "org.freedesktop.UDisks2";

// Labels in /dev/disk/by-label are written with \x20-style escapes.
std::string DecodeLabel(const std::string& s) {
  // "My\x20Disk" gives "My Disk". An escape that is cut short or has other than hex digits is
  // copied as it stands.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      // The loop's own step adds one more, so all four characters of the escape are passed.
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

QDBusConnection SystemBus() { return QDBusConnection::systemBus(); }

// One call to UDisks2 with a time-out of its own. A plain message: a QDBusInterface would
// first ask the service to describe itself, and wait the bus's 25 s for an answer.
QDBusMessage CallUDisks(const QString& object, const char* iface, const char* method, const QVariantList& args,
                        int timeoutMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kUDisks, object, iface, method);
  call.setArguments(args);
  return SystemBus().call(call, QDBus::Block, timeoutMs);
}

// Questions are answered at once by a working service; a hung one is given up on soon.
constexpr int kAskMs = 1500;
// Unmounting flushes what is still to be written.
constexpr int kUnmountMs = 20000;

// The UDisks2 block object of a device node, or an empty path.
QString BlockObjectOf(const std::string& device) {
  // Sources such as "tmpfs" or "server:/share" are not device nodes and are turned away without a
  // call on the bus.
  if (!SystemBus().isConnected() || device.rfind("/dev/", 0) != 0) return {};
  QVariantMap spec{{"path", QString::fromLocal8Bit(device.c_str())}};
  QDBusReply<QList<QDBusObjectPath>> reply = CallUDisks("/org/freedesktop/UDisks2/Manager",
                                                        "org.freedesktop.UDisks2.Manager", "ResolveDevice",
                                                        {spec, QVariantMap()}, kAskMs);
  if (!reply.isValid() || reply.value().isEmpty()) return {};
  return reply.value().first().path();
}

// An error or a time-out gives an invalid QVariant, whose toBool is false, so an unanswered
// question counts as "no".
QVariant Property(const QString& object, const char* iface, const char* name) {
  QDBusReply<QDBusVariant> reply =
      CallUDisks(object, "org.freedesktop.DBus.Properties", "Get", {QString(iface), QString(name)}, kAskMs);
  return reply.isValid() ? reply.value().variant() : QVariant();
}

QString DriveOf(const QString& block) {
  QVariant v = Property(block, "org.freedesktop.UDisks2.Block", "Drive");
  QString path = v.value<QDBusObjectPath>().path();
  // UDisks2 writes "/" for a block device without a drive; it is turned into the empty string the
  // callers test for.
  return path == "/" ? QString() : path;
}

}  // namespace

std::string VolumeInfo::LabelOf(const std::string& device) {
  std::error_code ec;
  if (device.empty()) return {};
  // The entries in by-label are links to device nodes, so both sides are resolved before they are
  // compared: a link "Backup" to /dev/sdb1 matches the device "/dev/sdb1".
  fs::path real = fs::canonical(device, ec);
  if (ec) return {};
  for (auto it = fs::directory_iterator("/dev/disk/by-label", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    // An error code of its own: one dangling link must not end the loop, which stops on ec.
    std::error_code e2;
    if (fs::canonical(it->path(), e2) == real) return DecodeLabel(it->path().filename().string());
  }
  return {};
}

std::vector<Volume> VolumeInfo::FromTable(const std::vector<MountEntry>& table) {
  std::vector<Volume> out;
  for (const auto& m : table) {
    // The root stays in the list even when it counts as a system mount.
    if (m.MountPoint != "/" && m.IsSystem()) continue;
    Volume v;
    v.MountPoint = m.MountPoint;
    v.Device = m.Source;
    v.FsType = m.FsType;
    v.ReadOnly = m.ReadOnly;
    v.Network = m.IsNetwork();
    v.Name = LabelOf(m.Source);
    if (v.Name.empty())
      v.Name = m.MountPoint == "/" ? "File System" : fs::path(m.MountPoint).filename().string();
    // A later mount on the same point hides the earlier one.
    for (auto it = out.begin(); it != out.end(); ++it)
      if (it->MountPoint == v.MountPoint) {
        // The later mount is added afresh below, so it takes its place by its own turn in the
        // table.
        out.erase(it);
        break;
      }
    if (v.MountPoint == "/") out.insert(out.begin(), v);
    else out.push_back(v);
  }
  return out;
}

std::vector<Volume> VolumeInfo::List() { return FromTable(ReadMountTable()); }

Volume VolumeInfo::Of(const std::string& path) {
  auto table = ReadMountTable();
  MountEntry m = MountOf(path, table);
  // Uses the table read above, so the mount and the list come from the same moment. A mount that
  // FromTable leaves out gets a plain Volume below, named after its folder.
  for (const auto& v : FromTable(table))
    if (v.MountPoint == m.MountPoint) return v;
  Volume v;
  v.MountPoint = m.MountPoint;
  v.Device = m.Source;
  v.FsType = m.FsType;
  v.Name = fs::path(m.MountPoint).filename().string();
  return v;
}

bool VolumeInfo::Sizes(const std::string& path, int64_t& freeBytes, int64_t& totalBytes) {
  struct statvfs s;
  if (::statvfs(path.c_str(), &s) != 0) return false;
  // Counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096 bytes are
  // 4096000. Both factors are widened before they are multiplied.
  freeBytes = static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
  totalBytes = static_cast<int64_t>(s.f_blocks) * static_cast<int64_t>(s.f_frsize);
  return true;
}

// Compares device numbers after following links. A path that cannot be examined makes the answer
// false.
bool VolumeInfo::SameVolume(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

bool VolumeInfo::IsEjectable(const std::string& mountPoint) {
  MountEntry m = MountOf(mountPoint, ReadMountTable());
  // MountOf finds the mount that holds a path, so an ordinary folder inside a volume comes back
  // with another mount point and is refused here.
  if (m.MountPoint != mountPoint) return false;
  QString block = BlockObjectOf(m.Source);
  if (block.isEmpty()) return false;
  QString drive = DriveOf(block);
  if (drive.isEmpty()) return false;
  const char* iface = "org.freedesktop.UDisks2.Drive";
  return Property(drive, iface, "Ejectable").toBool() || Property(drive, iface, "Removable").toBool() ||
         Property(drive, iface, "MediaRemovable").toBool();
}

bool VolumeInfo::Unmount(const std::string& mountPoint, bool eject, std::string* error) {
  MountEntry m = MountOf(mountPoint, ReadMountTable());
  if (m.MountPoint != mountPoint) {
    if (error) *error = "nothing is mounted at " + mountPoint;
    return false;
  }
  QString block = BlockObjectOf(m.Source);
  if (!block.isEmpty()) {
    QDBusMessage reply =
        CallUDisks(block, "org.freedesktop.UDisks2.Filesystem", "Unmount", {QVariantMap()}, kUnmountMs);
    // An error from UDisks2, such as a busy volume, is final; umount is for the case where no
    // block object was found.
    if (reply.type() == QDBusMessage::ErrorMessage) {
      if (error) *error = reply.errorMessage().toStdString();
      return false;
    }
    // Comes after the unmount has succeeded. Powering off is preferred to ejecting, and a failure
    // of either does not change the result, as the volume is unmounted by then.
    if (eject) {
      QString drive = DriveOf(block);
      if (!drive.isEmpty()) {
        const char* iface = "org.freedesktop.UDisks2.Drive";
        if (Property(drive, iface, "CanPowerOff").toBool())
          CallUDisks(drive, iface, "PowerOff", {QVariantMap()}, kUnmountMs);
        else if (Property(drive, iface, "Ejectable").toBool())
          CallUDisks(drive, iface, "Eject", {QVariantMap()}, kUnmountMs);
      }
    }
    return true;
  }
  // No UDisks2: the system's umount, given the mount point as one argument.
  QProcess umount;
  umount.start("umount", {QString::fromLocal8Bit(mountPoint.c_str())});
  // False as well when the program could not be started.
  if (!umount.waitForFinished(30000)) {
    umount.kill();
    if (error) *error = "umount did not finish";
    return false;
  }
  if (umount.exitStatus() != QProcess::NormalExit || umount.exitCode() != 0) {
    if (error) *error = umount.readAllStandardError().trimmed().toStdString();
    return false;
  }
  return true;
}

}  // namespace platform
