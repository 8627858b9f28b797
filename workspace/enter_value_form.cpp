#include "workspace/enter_value_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEnterValueForm::TEnterValueForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EnterValueForm"));
  setFixedSize(338, 111);
  move(628, 292);

  Label1 = new QLabel(this);
  Label1->setGeometry(16, 16, 72, 13);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(88, 16, 233, 21);
  btOk = new QPushButton(QStringLiteral("&Ok"), this);
  btOk->setGeometry(168, 48, 75, 25);
  btOk->setDefault(true);
  btCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btCancel->setGeometry(248, 48, 75, 25);
  setTabOrder(Edit1, btOk);
  setTabOrder(btOk, btCancel);

  connect(btOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(btCancel, &QPushButton::clicked, this, [this] { done(2); });
  ShowModal = [this] { return exec(); };
}

void TEnterValueForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The close box: counts as Cancel.
void TEnterValueForm::reject() { done(2); }

bool TEnterValueForm::AskValue(const QString& caption, const QString& labelText, QString& value) {
  setWindowTitle(caption);
  Label1->setText(labelText);
  Edit1->setText(value);
  Edit1->setFocus();
  if (ShowModal() != 1) return false;
  value = Edit1->text();
  return true;
}
