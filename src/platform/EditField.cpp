/*
 * Puts one interface over QLineEdit and QPlainTextEdit: the constructor picks the widget, and Impl
 * holds the one pointer that is set, which the methods branch on. Keys go from the widget through
 * FilterKey and HandleKey to Event_KeyDown, and reach Qt's own handling only when nobody consumed
 * them. Qt's change signals come back through Dispatch to the Event_ methods. Offsets are code
 * points outside and UTF-16 positions inside, so they are converted on the way in and out.
 */
#include "platform/EditField.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/Dispatch.h"
#include "platform/KeyText.h"

namespace platform {

namespace {

bool IsUndoOrRedo(const QKeyEvent* e) { return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo); }

// Hands a key to the field's KeyDown; true when the key is done with.
bool FilterKey(EditField* field, QKeyEvent* e) {
  if (IsUndoOrRedo(e)) {
    // Ignoring the event lets Qt offer it to the parent widget, while returning true keeps the
    // base class from running its own undo.
    e->ignore();
    return true;
  }
  const KeyText key = KeyText::FromEvent(*e);
  if (!key.Empty() && field->HandleKey(key.Text())) {
    e->accept();
    return true;
  }
  return false;
}

bool IsEditCommand(const QKeyEvent* e) {
  return IsUndoOrRedo(e) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) ||
         e->matches(QKeySequence::Paste) || e->matches(QKeySequence::SelectAll);
}

// Leaves the Edit menu's shortcuts to the menus instead of claiming them for the field, so
// that the program's own Undo, Cut, Copy, Paste and Select All run. A key that no enabled
// menu item takes comes back as a key press, which the field then handles itself.
bool PassUndoShortcut(QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride) return false;
  return IsEditCommand(static_cast<QKeyEvent*>(e));
}

// Raises the field's DragEnter; true when the field refuses the drag.
bool RefuseDrag(EditField* field) {
  bool refused = false;
  // Dispatch swallows an exception, so a handler that throws leaves refused false and the drag
  // goes on to Qt.
  Dispatch([&] { refused = field->Event_DragEnter(); });
  return refused;
}

void DropUndoActions(QMenu* menu) {
  // actions() returns a list of its own, so removing from the menu does not disturb the loop. An
  // entry goes if either its shortcut or its label matches.
  for (QAction* a : menu->actions()) {
    const QString t = a->text();
    if (a->shortcut() == QKeySequence(QKeySequence::Undo) || a->shortcut() == QKeySequence(QKeySequence::Redo) ||
        t.startsWith(QStringLiteral("&Undo")) || t.startsWith(QStringLiteral("&Redo"))) {
      menu->removeAction(a);
    }
  }
}

// The Qt text widget of a field, single or multi-line: the field's key filter sees every
// key first, refused drags stay out, and Qt's own undo is kept out of its menu.
template <class Base>
class FieldWidget : public Base {
 public:
  explicit FieldWidget(EditField* field) : field_(field) {}

 protected:
  bool event(QEvent* e) override {
    // The base class would accept this event and so claim the key; returning false with the event
    // unaccepted lets the menu shortcuts have it.
    if (PassUndoShortcut(e)) return false;
    return Base::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!FilterKey(field_, e)) Base::keyPressEvent(e);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (RefuseDrag(field_)) e->ignore();
    else Base::dragEnterEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // The standard menu belongs to the caller; exec blocks until it closes, and then the pointer
    // deletes it.
    std::unique_ptr<QMenu> menu(this->createStandardContextMenu());
    DropUndoActions(menu.get());
    menu->exec(e->globalPos());
  }

 private:
  EditField* field_;
};

using LineWidget = FieldWidget<QLineEdit>;

class AreaWidget : public FieldWidget<QPlainTextEdit> {
 public:
  explicit AreaWidget(EditField* field) : FieldWidget<QPlainTextEdit>(field) {
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
  }
};

QWidget* MakeWidget(EditField* field, bool multiLine) {
  if (multiLine) return new AreaWidget(field);
  return new LineWidget(field);
}

// Character (code point) offsets and the UTF-16 positions Qt uses.
int ToUtf16(const QString& s, int32_t chars) {
  int pos = 0;
  // A surrogate pair is one character but two UTF-16 units. In a letter, an emoji and a letter, 2
  // characters give position 3 (0, 1, 3). Counts past the end stop at the text's size, and a lone
  // high surrogate at the end counts as one unit.
  for (int32_t n = 0; n < chars && pos < s.size(); ++n) pos += (s.at(pos).isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
  return pos;
}

int32_t ToChars(const QString& s, int utf16) {
  int32_t n = 0;
  // The reverse walk: position 3 in the same text gives 2 characters.
  for (int pos = 0; pos < utf16 && pos < s.size(); ++n) pos += (s.at(pos).isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
  return n;
}

int32_t CharCount(const QString& s) { return ToChars(s, static_cast<int>(s.size())); }

}  // namespace

struct EditField::Impl {
  QLineEdit* line = nullptr;
  QPlainTextEdit* area = nullptr;
  bool enforcingLimit = false;

  QString Text() const { return line ? line->text() : area->toPlainText(); }
  // Selection as UTF-16 anchor-independent start and end.
  std::pair<int, int> Selection() const {
    if (line) {
      // selectionStart() is -1 when nothing is selected, so the caret stands for both ends.
      if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
      const int s = line->selectionStart();
      return {s, s + static_cast<int>(line->selectedText().size())};
    }
    const QTextCursor c = area->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }
  void Select(int start, int end) {
    if (line) {
      line->setSelection(start, end - start);
      // An empty range still has to move the caret, so it is placed explicitly.
      if (end == start) line->setCursorPosition(start);
      return;
    }
    QTextCursor c = area->textCursor();
    // The first call moves anchor and position together, the second only the position.
    // textCursor() is a copy, so the widget changes only when it is set back.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    area->setTextCursor(c);
  }
};

// MakeWidget receives this before Control and the members are built, so the widget's constructor
// may store the pointer but must not call the field through it.
EditField::EditField(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height,
                     bool multiLine)
    : Control(window, MakeWidget(this, multiLine)), e_(std::make_unique<Impl>()), multiLine_(multiLine) {
  if (multiLine) {
    e_->area = static_cast<QPlainTextEdit*>(Widget());
    // The widget is also the connection's context object, so the connection ends when the widget
    // is destroyed.
    QObject::connect(e_->area, &QPlainTextEdit::textChanged, e_->area, [this] { Dispatch([this] { Event_TextChange(); }); });
    QObject::connect(e_->area, &QPlainTextEdit::selectionChanged, e_->area, [this] { Dispatch([this] { Event_SelChange(); }); });
  } else {
    e_->line = static_cast<QLineEdit*>(Widget());
    QObject::connect(e_->line, &QLineEdit::textChanged, e_->line, [this] { Dispatch([this] { Event_TextChange(); }); });
    QObject::connect(e_->line, &QLineEdit::selectionChanged, e_->line, [this] { Dispatch([this] { Event_SelChange(); }); });
  }
  SetBounds(left, top, width, height);
  // The framework's edit field answers these Edit commands itself.
  MenuHandler.Add("EditCut", [this] {
    Cut();
    return true;
  });
  MenuHandler.Add("EditCopy", [this] {
    Copy();
    return true;
  });
  MenuHandler.Add("EditPaste", [this] {
    Paste();
    return true;
  });
  MenuHandler.Add("EditSelectAll", [this] {
    SelectAll();
    return true;
  });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
EditField::~EditField() = default;

std::string EditField::Text() const { return Alive() ? e_->Text().toStdString() : std::string(); }

void EditField::SetText(const std::string& text) {
  if (!Alive()) return;
  // The widget raises its change signal inside the call below, so handlers see SettingText() as
  // true. A count rather than a flag keeps it true when a handler calls SetText again, and Done
  // lowers it on every way out.
  ++settingText_;
  struct Done {
    int& n;
    ~Done() { --n; }
  } done{settingText_};
  QString s = QString::fromStdString(text);
  if (e_->line) {
    e_->line->setText(s);
  } else {
    // Pairs go first: done the other way round, one CR LF would become two line ends.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    e_->area->setPlainText(s);
  }
}

int32_t EditField::SelStart() const {
  if (!Alive()) return 0;
  return ToChars(e_->Text(), e_->Selection().first);
}

void EditField::SetSelStart(int32_t start) {
  if (!Alive()) return;
  const QString t = e_->Text();
  // Negative starts become 0 and starts past the end stop there. The selection collapses to a
  // caret, so a caller sets the start before the length.
  const int pos = ToUtf16(t, std::max(0, start));
  e_->Select(pos, pos);
}

int32_t EditField::SelLength() const {
  if (!Alive()) return 0;
  const QString t = e_->Text();
  const auto [s, e] = e_->Selection();
  return ToChars(t, e) - ToChars(t, s);
}

void EditField::SetSelLength(int32_t length) {
  if (!Alive()) return;
  const QString t = e_->Text();
  const int32_t start = ToChars(t, e_->Selection().first);
  // The start stays put and the end is clamped to the text: start 1 and length 9 in a text of 4
  // characters selects characters 1 to 4.
  e_->Select(ToUtf16(t, start), ToUtf16(t, start + std::max(0, length)));
}

std::string EditField::SelText() const {
  if (!Alive()) return {};
  const auto [s, e] = e_->Selection();
  return e_->Text().mid(s, e - s).toStdString();
}

void EditField::SetSelText(const std::string& text) {
  if (!Alive()) return;
  const QString s = QString::fromStdString(text);
  if (e_->line) {
    e_->line->insert(s);
  } else {
    // The cursor is a copy, but it edits the shared document, so nothing has to be set back.
    e_->area->textCursor().insertText(s);
  }
}

void EditField::SelectAll() {
  if (!Alive()) return;
  if (e_->line) e_->line->selectAll();
  else e_->area->selectAll();
}

void EditField::SetLimitText(int32_t limit) {
  limit_ = std::max(0, limit);
  if (!Alive()) return;
  if (e_->line) {
    // 32767 is QLineEdit's own default maximum, which stands in for no limit.
    e_->line->setMaxLength(limit_ > 0 ? limit_ : 32767);
  } else if (limit_ > 0 && CharCount(e_->Text()) > limit_) {
    // Shortening goes through SetText, so a subclass sees it as the program's edit, not the
    // user's.
    SetText(e_->Text().left(ToUtf16(e_->Text(), limit_)).toStdString());
  }
}

bool EditField::Password() const { return e_->line && e_->line->echoMode() == QLineEdit::Password; }
void EditField::SetPassword(bool password) {
  if (Alive() && e_->line) e_->line->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

bool EditField::ReadOnly() const {
  if (!Alive()) return false;
  return e_->line ? e_->line->isReadOnly() : e_->area->isReadOnly();
}

void EditField::SetReadOnly(bool readOnly) {
  if (!Alive()) return;
  if (e_->line) e_->line->setReadOnly(readOnly);
  else e_->area->setReadOnly(readOnly);
}

void EditField::SetAlignment(int32_t align) {
  align_ = align;
  if (!Alive()) return;
  // Any value other than center or right falls back to left, though align_ keeps what was passed.
  Qt::Alignment a = Qt::AlignLeft;
  if (align == AlignCenter) a = Qt::AlignHCenter;
  if (align == AlignRight) a = Qt::AlignRight;
  if (e_->line) {
    e_->line->setAlignment(a | Qt::AlignVCenter);
  } else {
    QTextOption option = e_->area->document()->defaultTextOption();
    // The option is a copy, which takes effect only once it is given back to the document.
    option.setAlignment(a);
    e_->area->document()->setDefaultTextOption(option);
  }
}

bool EditField::Border() const {
  if (!Alive()) return false;
  return e_->line ? e_->line->hasFrame() : e_->area->frameShape() != QFrame::NoFrame;
}

void EditField::SetBorder(bool border) {
  if (!Alive()) return;
  if (e_->line) e_->line->setFrame(border);
  else e_->area->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

void EditField::Copy() {
  if (!Alive()) return;
  if (e_->line) e_->line->copy();
  else e_->area->copy();
}

void EditField::Cut() {
  if (!Alive()) return;
  if (e_->line) e_->line->cut();
  else e_->area->cut();
}

void EditField::Paste() {
  if (!Alive()) return;
  if (e_->line) e_->line->paste();
  else e_->area->paste();
}

void EditField::SetTextAndStyle(const std::string& text, const std::string&) { SetText(text); }

bool EditField::HandleKey(const std::string& key) {
  bool consumed = false;
  // Dispatch returns nothing, so the answer comes out through the captured variable; if an
  // override throws, it stays false and the key counts as not consumed.
  Dispatch([&] { consumed = Event_KeyDown(key); });
  return consumed;
}

bool EditField::Event_KeyDown(const std::string& key) {
  if (!KeyDown) return false;
  bool consumed = false;
  Dispatch([&] { consumed = KeyDown(key); });
  return consumed;
}

// With limit 5, typing that makes 7 characters with the caret at 7 leaves the first 5 and the
// caret at 5.
void EditField::Event_TextChange() {
  // A multi-line field has no length limit of its own in Qt; cut what goes past it.
  if (e_ && e_->area && limit_ > 0 && !e_->enforcingLimit && CharCount(e_->Text()) > limit_) {
    // setPlainText raises textChanged at once and re-enters this method; the flag sends that inner
    // pass straight to TextChange.
    e_->enforcingLimit = true;
    const QString t = e_->Text();
    // Taken before the text is replaced, because setPlainText moves the caret to the start.
    const int cursor = std::min(e_->area->textCursor().position(), ToUtf16(t, limit_));
    e_->area->setPlainText(t.left(ToUtf16(t, limit_)));
    e_->Select(cursor, cursor);
    e_->enforcingLimit = false;
    return;  // the shortened text has raised TextChange already
  }
  Raise(TextChange);
}

void EditField::Event_SelChange() { Raise(SelChange); }

}  // namespace platform
