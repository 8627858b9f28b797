// Names put into statements: kept as they are where that is safe, quoted
// where they would otherwise break or change the statement.

#include <QtTest>

#include "workspace/sql_names.h"

class SqlNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void namesInsideLiteralsHaveTheirQuotesDoubled() {
    QCOMPARE(SqlLiteralText("PAY_CALC"), std::string("PAY_CALC"));
    QCOMPARE(SqlLiteralText("O'NEIL"), std::string("O''NEIL"));
    QCOMPARE(SqlLiteralText("P' OR 'A'='A"), std::string("P'' OR ''A''=''A"));
    QCOMPARE(SqlLiteralText("''"), std::string("''''"));
  }

  void identifiersAreQuotedOnlyWhenTheyMustBe_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("plain") << "HR" << "HR";
    QTest::newRow("with _ $ # and digits") << "ZENTRA$CLASS_2#" << "ZENTRA$CLASS_2#";
    QTest::newRow("lower case") << "alice" << "\"alice\"";
    QTest::newRow("single quote") << "O'NEIL" << "\"O'NEIL\"";
    QTest::newRow("double quote") << "A\"B" << "\"A\"\"B\"";
    QTest::newRow("leading digit") << "1X" << "\"1X\"";
    QTest::newRow("space") << "MY UNIT" << "\"MY UNIT\"";
    QTest::newRow("empty") << "" << "\"\"";
  }
  void identifiersAreQuotedOnlyWhenTheyMustBe() {
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    QCOMPARE(QString::fromStdString(SqlIdentifier(name)), identifier);
  }
};

QTEST_MAIN(SqlNamesTest)
#include "sql_names_test.moc"
