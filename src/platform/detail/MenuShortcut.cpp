/*
 * Peels modifier words off the front of a shortcut text one by one, gathers their Qt flags, and
 * looks up what remains as a single key. The lookup runs only once no leading modifier is left, so
 * the key has to come last in the text.
 */
#include "platform/detail/MenuShortcut.h"

#include <QString>

namespace platform {
namespace {

struct Modifier {
  const char* word;
  Qt::KeyboardModifier modifier;
};

// Order does not matter where one word begins another: in "Option-X" the entry "Opt" is followed
// by "i", not a separator, so it cannot match.
constexpr Modifier kModifiers[] = {
    {"Command", Qt::ControlModifier}, {"Cmd", Qt::ControlModifier},
    {"Shift", Qt::ShiftModifier},     {"Option", Qt::AltModifier},
    {"Opt", Qt::AltModifier},         {"Alt", Qt::AltModifier},
    {"Control", Qt::MetaModifier},    {"Ctrl", Qt::MetaModifier},
};

struct NamedKey {
  const char* name;
  Qt::Key key;
};

// "Delete" is the backspace key here, while "Del" and "FwdDel" are the forward one.
constexpr NamedKey kNamedKeys[] = {
    {"Bksp", Qt::Key_Backspace},   {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Backspace},
    {"Del", Qt::Key_Delete},       {"FwdDel", Qt::Key_Delete},       {"Esc", Qt::Key_Escape},
    {"Escape", Qt::Key_Escape},    {"Return", Qt::Key_Return},       {"Enter", Qt::Key_Enter},
    {"Tab", Qt::Key_Tab},          {"Space", Qt::Key_Space},         {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},          {"PgUp", Qt::Key_PageUp},         {"PageUp", Qt::Key_PageUp},
    {"PgDn", Qt::Key_PageDown},    {"PageDown", Qt::Key_PageDown},   {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},        {"Left", Qt::Key_Left},           {"Right", Qt::Key_Right},
    {"Help", Qt::Key_Help},
};

// Strips one leading modifier word followed by "+" or "-"; false when there is none.
bool TakeModifier(QString& rest, Qt::KeyboardModifiers& mods) {
  for (const Modifier& m : kModifiers) {
    const QString word = QString::fromLatin1(m.word);
    if (rest.size() > word.size() && rest.startsWith(word, Qt::CaseInsensitive)) {
      const QChar sep = rest[word.size()];
      if (sep != u'+' && sep != u'-') continue;
      // "Cmd+" alone leaves "+" as the key, "Cmd++" too.
      if (rest.size() == word.size() + 1) continue;
      mods |= m.modifier;
      rest = rest.mid(word.size() + 1);
      return true;
    }
  }
  return false;
}

// Returns 0 for a key it does not know. A single character is taken as itself before the names are
// tried, so "F" is the letter and "F5" the function key.
int KeyOf(const QString& key) {
  if (key.size() == 1) {
    const QChar c = key[0].toUpper();
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return 0;
    return c.unicode();  // Qt numbers printable keys by their character
  }
  for (const NamedKey& n : kNamedKeys)
    if (key.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.key;
  if (key.size() >= 2 && (key[0] == u'F' || key[0] == u'f')) {
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    // "F12" gives Key_F1 + 11; Qt's function keys are numbered in a row up to F35.
    if (ok && n >= 1 && n <= 35) return Qt::Key_F1 + (n - 1);
  }
  return 0;
}

}  // namespace

// "k" becomes Ctrl+K, but "Shift-K" stays Shift+K, since Command is added only when no modifier
// was named.
QKeySequence MenuShortcutSequence(const std::string& text) {
  QString rest = QString::fromStdString(text).trimmed();
  if (rest.isEmpty()) return {};
  Qt::KeyboardModifiers mods;
  bool any = false;
  while (TakeModifier(rest, mods)) any = true;
  // A key with no modifier word is a Command key.
  if (!any) mods = Qt::ControlModifier;
  const int key = KeyOf(rest);
  if (key == 0) return {};
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

}  // namespace platform
