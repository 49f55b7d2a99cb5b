#include "platform/HelpTag.h"

#include <QTextDocument>
#include <QToolTip>

namespace platform {

void HelpTag::Show(const std::string& text, int32_t x, int32_t y) {
  if (text.empty()) {
    Hide();
    return;
  }
  QString s = QString::fromStdString(text);
  // Tooltips take text that looks like markup as rich text; a help tag is always plain.
  if (Qt::mightBeRichText(s)) s = QStringLiteral("<qt>") + s.toHtmlEscaped() + QStringLiteral("</qt>");
  QToolTip::showText(QPoint(x, y), s);
}

void HelpTag::Hide() { QToolTip::hideText(); }
bool HelpTag::Showing() { return QToolTip::isVisible(); }
std::string HelpTag::Text() {
  if (!QToolTip::isVisible()) return {};
  QString s = QToolTip::text();
  if (s.startsWith(QStringLiteral("<qt>"))) {
    QTextDocument doc;
    doc.setHtml(s);
    s = doc.toPlainText();
  }
  return s.toStdString();
}

}  // namespace platform
