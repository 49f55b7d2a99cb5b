// Another program on the journeys' desktop that reads what a user copied, as pasting it
// elsewhere would: it prints the desktop's clipboard text to its standard output and ends.
//
//   journey_clipboard
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QByteArray text = QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
  return 0;
}
