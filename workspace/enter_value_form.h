#pragma once
// TEnterValueForm: the small modal prompt that asks for one value (the name
// of a variable to watch). One instance is made at start-up and reused.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TEnterValueForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEnterValueForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;

  // Runs the dialog modally and returns its result: 1 Ok, 2 Cancel (also the
  // close box). Tests replace it to play the user's part.
  std::function<int()> ShowModal;

  // True when the user pressed Ok, with the value replaced by what was typed;
  // false otherwise, with the value unchanged.
  bool AskValue(const QString& caption, const QString& labelText, QString& value);

 protected:
  // Escape does not close the prompt: Cancel is no cancel button.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  void reject() override;
};
