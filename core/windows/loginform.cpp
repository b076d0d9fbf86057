/*
 * Asks for a login name and a password and leaves their checking to the caller. The buttons only
 * set the modal result; the texts are then read from the edits through LoginName and Password, so
 * the form must still exist at that point. Each time the program shows the window, it is centred
 * on the primary screen with the focus in the name. The star masking is a separate function that
 * works on any QLineEdit.
 */
#include "core/windows/loginform.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "controls/editlumeta.h"

namespace {
// Masks typed characters with "*" whatever the platform style shows.
class StarMaskStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    // Some styles show the last typed character for a moment; a delay of 0 masks it at once.
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

void MaskWithStars(QLineEdit* edit) {
  auto* mask = new StarMaskStyle;
  // setStyle does not take ownership, so the edit is made the parent and the style is deleted with
  // it. The style affects this edit alone.
  mask->setParent(edit);
  edit->setStyle(mask);
  edit->setEchoMode(QLineEdit::Password);
}

TLoginForm::TLoginForm(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("LoginForm"));
  setWindowTitle(QStringLiteral("Přihlašovací dialog uživatele"));
  // A caption without system buttons: the dialog ends only by OK or Storno.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* grid = new QGridLayout(this);
  LabelWindows =
      new QLabel(QStringLiteral("Přihlašovací jméno z Windows není v seznamu uživatelů systému"));
  grid->addWidget(LabelWindows, 0, 0, 1, 2);

  EditJmeno = new TEditLumeta;
  EditJmeno->setObjectName(QStringLiteral("EditJmeno"));
  auto* labelJmeno = new QLabel(QStringLiteral("Přístupové jméno uživatele "));
  labelJmeno->setBuddy(EditJmeno);
  grid->addWidget(labelJmeno, 1, 0);
  grid->addWidget(EditJmeno, 1, 1);

  EditHeslo = new TEditLumeta;
  EditHeslo->setObjectName(QStringLiteral("EditHeslo"));
  MaskWithStars(EditHeslo);
  auto* labelHeslo = new QLabel(QStringLiteral("Přístupové heslo uživatele"));
  labelHeslo->setBuddy(EditHeslo);
  grid->addWidget(labelHeslo, 2, 0);
  grid->addWidget(EditHeslo, 2, 1);

  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonStorno);
  grid->addLayout(buttons, 3, 0, 1, 2);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  setTabOrder(EditJmeno, EditHeslo);
  setTabOrder(EditHeslo, ButtonOK);
  setTabOrder(ButtonOK, ButtonStorno);
  EditJmeno->setFocus();
}

// Both texts are returned exactly as typed, without trimming or change of case.
QString TLoginForm::LoginName() const { return EditJmeno->text(); }
QString TLoginForm::Password() const { return EditHeslo->text(); }

void TLoginForm::showEvent(QShowEvent* e) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They must not move the window or take the focus back to the name.
  if (!e->spontaneous()) {
    // The size has to be final before centring, which is computed from it.
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect r = frameGeometry();
      // A frame of 400 x 200 on an available area of 1920 x 1040 starting at 0, 0 gets its top
      // left corner at 760, 420.
      r.moveCenter(s->availableGeometry().center());
      move(r.topLeft());
    }
    EditJmeno->setFocus();
  }
  ui::Form::showEvent(e);
}
