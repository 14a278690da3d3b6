// kivra-typing-window-qt5: a Qt 5 text field to type into through the
// desktop's input method, for the typing tests. Qt talks to IBus through its
// own input context plugin (QT_IM_MODULE=ibus), not GTK's input module: it
// connects to IBus on its own, hands keys over asynchronously and learns of
// the shown word through QInputMethodEvent. Runs on X11 (QT_QPA_PLATFORM=xcb).
//
//   kivra-typing-window-qt5 [--single-line] [--menu-bar]
//
// A multi-line plain text editor, or with --single-line a one-line field
// (Return activates it and adds no line end); with --menu-bar, a menu bar
// above it ("File" and "Edit"), which takes the keyboard when Alt is
// pressed and released alone.
// Writes every change to standard output, one line each: "ready: " once
// shown, "text: " and the field's text, "preedit: " and the input method's
// shown word whenever it changes (line ends written as \n), and in the
// one-line field "activate: " when Return activates it; "key: " with the
// keysym (hexadecimal) and the Shift, Control and Alt modifiers (X's state
// bits) of each key press that reaches the field (past the input method);
// "menu: " when the menu bar takes the keyboard or a menu opens.
#include <QApplication>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

void Report(const char* what, const QString& text) {
  std::string line;
  for (char c : text.toStdString()) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  std::printf("%s: %s\n", what, line.c_str());
  std::fflush(stdout);
}

// The shown word as the field receives it, reported when it changes.
class PreeditReport {
 public:
  void seen(const QInputMethodEvent* event) {
    if (event->preeditString() == m_last) return;
    m_last = event->preeditString();
    Report("preedit", m_last);
  }

 private:
  QString m_last;
};

// A Qt text control that reports the input method's shown word.
template <class Control>
class Typing : public Control {
 public:
  using Control::Control;

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override {
    m_preedit.seen(event);
    Control::inputMethodEvent(event);
  }

 private:
  PreeditReport m_preedit;
};

// Reports the key presses that reach the field.
class KeyReport : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      Report("key", QString::asprintf("0x%x %u", key->nativeVirtualKey(), key->nativeModifiers() & (0x1 | 0x4 | 0x8)));
    }
    return QObject::eventFilter(watched, event);
  }
};

using TypingTextEdit = Typing<QTextEdit>;
using TypingLineEdit = Typing<QLineEdit>;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool singleLine = false, menuBar = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--single-line") {
      singleLine = true;
    } else if (arg == "--menu-bar") {
      menuBar = true;
    } else {
      std::fprintf(stderr, "Usage: kivra-typing-window-qt5 [--single-line] [--menu-bar]\n");
      return 2;
    }
  }

  QMainWindow window;
  window.setWindowTitle("Velmor Kivra typing (Qt 5)");
  window.resize(640, singleLine ? 120 : 300);
  QWidget* field = nullptr;
  if (singleLine) {
    auto* line = new TypingLineEdit(&window);
    QObject::connect(line, &QLineEdit::textChanged, [](const QString& text) { Report("text", text); });
    QObject::connect(line, &QLineEdit::returnPressed, [] { Report("activate", QString()); });
    field = line;
  } else {
    auto* edit = new TypingTextEdit(&window);
    edit->setAcceptRichText(false);
    QObject::connect(edit, &QTextEdit::textChanged, [edit] { Report("text", edit->toPlainText()); });
    field = edit;
  }
  field->installEventFilter(new KeyReport(field));
  QFont font = field->font();
  font.setPointSize(20);
  field->setFont(font);
  window.setCentralWidget(field);
  if (menuBar) {
    for (const char* title : {"&File", "&Edit"}) {
      QMenu* menu = window.menuBar()->addMenu(title);
      menu->addAction("&Nothing");
      QObject::connect(menu, &QMenu::aboutToShow, [menu] { Report("menu", menu->title()); });
    }
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
      if (qobject_cast<QMenuBar*>(now)) Report("menu", "the menu bar has the keyboard");
    });
  }
  window.show();
  window.raise();
  field->setFocus();
  // Once the event loop has shown the window.
  QTimer::singleShot(0, [] { Report("ready", QString()); });
  return app.exec();
}
