/*
 * Reads and writes the system clipboard through Qt. Reads go to the live clipboard each time,
 * never to content_, which holds just what this object has written. Each setter changes one entry
 * of content_ and then calls Publish, which sends the whole map again, because setting the
 * clipboard replaces all its formats at once.
 */
#include "platform/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/detail/Path.h"

namespace platform {
namespace {

constexpr const char* kTextType = "text/plain";
constexpr const char* kUriListType = "text/uri-list";

// The returned data belongs to the clipboard: callers must not delete it or keep it. It is null
// when there is no clipboard.
const QMimeData* Current() {
  QClipboard* board = QGuiApplication::clipboard();
  return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

QByteArray Bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

bool LocalPathOf(const QByteArray& line, std::string& path) {
  QByteArray url = line.trimmed();
  if (url.isEmpty() || url.startsWith('#')) return false;
  if (!url.startsWith("file:")) return false;
  QByteArray rest = url.mid(5);
  if (rest.startsWith("//")) {
    rest = rest.mid(2);
    int slash = rest.indexOf('/');
    if (slash < 0) return false;
    QByteArray host = rest.left(slash);
    if (!host.isEmpty() && host != "localhost") return false;  // another machine's file
    rest = rest.mid(slash);
  }
  if (!rest.startsWith('/')) return false;
  // Decoded last, so an escaped slash cannot be taken for the end of the host.
  QByteArray decoded = QByteArray::fromPercentEncoding(rest);
  path.assign(decoded.constData(), static_cast<size_t>(decoded.size()));
  return true;
}

}  // namespace

std::string Clipboard::MimeTypeFor(const std::string& type) {
  // Lower-casing means that types differing only in case share one entry, and the later write
  // wins.
  return "application/x-tallowfen-" + QString::fromUtf8(Bytes(type)).toLower().toStdString();
}

bool Clipboard::TextAvailable() const {
  const QMimeData* data = Current();
  return data && data->hasText();
}

std::string Clipboard::Text() const {
  const QMimeData* data = Current();
  if (!data || !data->hasText()) return {};
  return data->text().toStdString();
}

void Clipboard::SetText(const std::string& text) {
  content_[kTextType] = text;
  Publish();
}

void Clipboard::AddMacData(const std::string& type, const std::string& bytes) {
  content_[MimeTypeFor(type)] = bytes;
  Publish();
}

bool Clipboard::MacDataAvailable(const std::string& type) const {
  const QMimeData* data = Current();
  return data && data->hasFormat(QString::fromStdString(MimeTypeFor(type)));
}

std::string Clipboard::MacData(const std::string& type) const {
  const QMimeData* data = Current();
  if (!data) return {};
  QByteArray bytes = data->data(QString::fromStdString(MimeTypeFor(type)));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool Clipboard::FilesAvailable() const { return !FilePaths().empty(); }

std::vector<std::string> Clipboard::FilePaths() const {
  std::vector<std::string> paths;
  const QMimeData* data = Current();
  if (!data || !data->hasFormat(kUriListType)) return paths;
  for (const QByteArray& line : data->data(kUriListType).split('\n')) {
    std::string path;
    if (LocalPathOf(line, path)) paths.push_back(std::move(path));
  }
  return paths;
}

void Clipboard::SetFilePaths(const std::vector<std::string>& paths) {
  QByteArray list;
  // Each URL ends in CRLF, as text/uri-list asks; the empty piece this leaves after the last one
  // is skipped on reading.
  for (const std::string& p : paths) list += Bytes(detail::FileUrl(p)) + "\r\n";
  content_[kUriListType] = list.toStdString();
  Publish();
}

std::vector<FolderItem> Clipboard::Files() const {
  std::vector<FolderItem> files;
  for (std::string& path : FilePaths()) files.emplace_back(std::move(path));
  return files;
}

void Clipboard::SetFiles(const std::vector<FolderItem>& files) {
  std::vector<std::string> paths;
  for (const FolderItem& f : files)
    if (!f.IsNil()) paths.push_back(f.Path());
  SetFilePaths(paths);
}

void Clipboard::Clear() {
  // Forgotten here too, or the next setter would publish the old entries again.
  content_.clear();
  if (QClipboard* board = QGuiApplication::clipboard()) board->clear(QClipboard::Clipboard);
}

void Clipboard::Publish() const {
  QClipboard* board = QGuiApplication::clipboard();
  if (!board) return;
  // A fresh object is needed for each call because setMimeData takes ownership of it; it is not
  // deleted here.
  auto* data = new QMimeData;
  for (const auto& [mime, bytes] : content_) {
    // Text goes through setText so that Qt offers it as text to other programs; the other entries
    // are passed on as raw bytes.
    if (mime == kTextType)
      data->setText(QString::fromUtf8(Bytes(bytes)));
    else
      data->setData(QString::fromStdString(mime), Bytes(bytes));
  }
  board->setMimeData(data, QClipboard::Clipboard);
}

}  // namespace platform
