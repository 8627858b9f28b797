// The value prompt: Ok hands back what was typed, Cancel and the close box
// leave the value alone, and Escape does not close it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "workspace/enter_value_form.h"

class EnterValueFormTest : public QObject {
  Q_OBJECT

 private slots:
  void okReturnsTheTypedTextAndCancelKeepsTheValue() {
    TEnterValueForm form;
    QString value = "before";
    QTimer::singleShot(0, &form, [&] {
      QCOMPARE(form.windowTitle(), QStringLiteral("Add New watch variable"));
      QCOMPARE(form.Label1->text(), QStringLiteral("Variable"));
      QCOMPARE(form.Edit1->text(), QStringLiteral("before"));
      form.Edit1->setText("total");
      QTest::keyClick(form.Edit1, Qt::Key_Return);  // Ok is the default button
    });
    QVERIFY(form.AskValue("Add New watch variable", "Variable", value));
    QCOMPARE(value, QStringLiteral("total"));

    QTimer::singleShot(0, &form, [&] {
      form.Edit1->setText("ignored");
      QTest::keyClick(form.Edit1, Qt::Key_Escape);  // does not close
      QVERIFY(form.isVisible());
      form.btCancel->click();
    });
    QVERIFY(!form.AskValue("c", "l", value));
    QCOMPARE(value, QStringLiteral("total"));

    QTimer::singleShot(0, &form, [&] { form.close(); });  // the close box
    QVERIFY(!form.AskValue("c", "l", value));
    QCOMPARE(value, QStringLiteral("total"));
  }

  void layoutAsDesigned() {
    TEnterValueForm form;
    QCOMPARE(form.size(), QSize(338, 111));
    QCOMPARE(form.Edit1->geometry(), QRect(88, 16, 233, 21));
    QCOMPARE(form.btOk->geometry(), QRect(168, 48, 75, 25));
    QCOMPARE(form.btCancel->geometry(), QRect(248, 48, 75, 25));
    QCOMPARE(form.btOk->text(), QStringLiteral("&Ok"));
    QCOMPARE(form.btCancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(form.btOk->isDefault());
  }
};

QTEST_MAIN(EnterValueFormTest)
#include "enter_value_form_test.moc"
