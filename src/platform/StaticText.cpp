#include "platform/StaticText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {
QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// A label that says when its size changes, so that a text laid out by hand is laid again.
class TextLabel : public QLabel {
 public:
  std::function<void()> resized;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (resized) resized();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && resized) resized();
  }
};

// The lines of `text` broken at any character where a line of `width` pixels is full.
QStringList BreakAnywhere(const QString& text, const QFont& font, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    if (paragraph.isEmpty()) {
      lines << QString();
      continue;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  return lines;
}

// The most of `text` that fits in `maxLines` lines: all of it, or its beginning and its
// end around an ellipsis, the end (a path's own name) twice as long as the beginning.
QStringList FitAnywhere(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList all = BreakAnywhere(text, font, width);
  if (all.size() <= maxLines) return all;
  const QString ellipsis(QChar(0x2026));
  auto around = [&](int kept) {
    int head = kept / 3;
    int tail = kept - head;
    if (head > 0 && text[head - 1].isHighSurrogate()) --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate()) --tail;
    return text.left(head) + ellipsis + text.right(tail);
  };
  int lo = 0, hi = static_cast<int>(text.size()) - 1;  // the most characters kept that fit
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (BreakAnywhere(around(mid), font, width).size() <= maxLines) lo = mid;
    else hi = mid - 1;
  }
  return BreakAnywhere(around(lo), font, width).mid(0, maxLines);
}

}  // namespace

StaticText::StaticText(platform::Window& window, const std::string& text, int32_t left, int32_t top,
                       int32_t width, int32_t height)
    : Control(window, new TextLabel) {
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
  if (!Label()) return;
  if (breakAnywhere_) Lay();
  else Label()->setText(DisplayText(text));
}

void StaticText::SetBreakAnywhere(bool anywhere) {
  breakAnywhere_ = anywhere;
  auto* label = static_cast<TextLabel*>(Label());
  if (!label) return;
  label->setWordWrap(false);
  label->resized = anywhere ? std::function<void()>([this] { Lay(); }) : std::function<void()>();
  SetText(text_);
}

void StaticText::Lay() {
  QLabel* label = Label();
  const QRect room = label->contentsRect();
  // The lines go down by the height the painter gives each, in whole pixels, which the
  // font's own line spacing rounds down; the last needs its letters' whole height, down to
  // the bottom of an underscore, else it is cut off below.
  QTextLayout probe(QStringLiteral("_"), label->font());
  probe.beginLayout();
  QTextLine line = probe.createLine();
  line.setLineWidth(std::max(1, room.width()));
  const qreal lineHeight = std::max<qreal>(1, line.height());
  probe.endLayout();
  const QFontMetricsF metrics(label->font());
  const qreal lastLine = std::max(lineHeight, metrics.ascent() + metrics.boundingRect(QLatin1Char('_')).bottom());
  const int maxLines = std::max(1, 1 + static_cast<int>(std::floor((room.height() - lastLine) / lineHeight)));
  label->setText(FitAnywhere(DisplayText(text_), label->font(), std::max(1, room.width()), maxLines).join('\n'));
}

std::string StaticText::ShownText() const { return Label() ? Label()->text().toStdString() : text_; }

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
