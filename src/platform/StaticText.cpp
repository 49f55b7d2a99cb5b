#include "platform/StaticText.h"

#include <QFontMetrics>
#include <QLabel>

namespace platform {

namespace {
QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}
}  // namespace

StaticText::StaticText(platform::Window& window, const std::string& text, int32_t left, int32_t top,
                       int32_t width, int32_t height)
    : Control(window, new QLabel) {
  QLabel* label = Label();
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  SetTextAlign(AlignDefault);
  SetText(text);
  SetBounds(left, top, width, height);
}

QLabel* StaticText::Label() const { return static_cast<QLabel*>(Widget()); }

void StaticText::SetText(const std::string& text) {
  text_ = text;
  if (Label()) Label()->setText(DisplayText(text));
}

bool StaticText::MultiLine() const { return Label() && Label()->wordWrap(); }
void StaticText::SetMultiLine(bool multiLine) {
  if (Label()) Label()->setWordWrap(multiLine);
}

void StaticText::SetTextAlign(int32_t align) {
  align_ = align;
  if (!Label()) return;
  Qt::Alignment h = Qt::AlignLeft;
  if (align == AlignCenter) h = Qt::AlignHCenter;
  if (align == AlignRight) h = Qt::AlignRight;
  Label()->setAlignment(h | Qt::AlignTop);
}

void StaticText::SetTextColor(Color color) {
  color_ = color;
  if (!Label()) return;
  QPalette pal = Label()->palette();
  pal.setColor(QPalette::WindowText, QColor(color.Red, color.Green, color.Blue));
  Label()->setPalette(pal);
}

int32_t StaticText::LineHeight() const {
  if (!Label()) return 0;
  return QFontMetrics(Label()->font()).lineSpacing();
}

bool StaticText::Fits(const std::string& text) const {
  if (!Label()) return true;
  const QFontMetrics metrics(Label()->font());
  const QRect room(0, 0, Label()->width(), Label()->height());
  const int flags = Qt::AlignLeft | Qt::AlignTop | (Label()->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect needed = metrics.boundingRect(room, flags, DisplayText(text));
  return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace platform
