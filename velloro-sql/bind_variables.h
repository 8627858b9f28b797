#pragma once
// The client's bind variables: VARIABLE declares them, PRINT shows them, and
// a statement or block that names one as :name gets its value and hands its
// new value back, as the classic client does.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "db/ioa.h"

namespace vsql {

class BindVariables {
 public:
  // VARIABLE [name [type]]: declares one, describes one or lists them all.
  // Returns what to print ("" for nothing).
  std::string Variable(const std::string& arguments);
  // PRINT [name ...]: every variable when no name is given.
  void Print(const std::string& arguments, std::ostream& out) const;

  // The :names a statement uses, upper case, each once, in order.
  static std::vector<std::string> UsedBy(const std::string& text);
  // Checks that every :name of `text` is declared (else the SP2-0552 text)
  // and declares them on `query` with their values.
  std::string Bind(TOracleQuery& query, const std::string& text) const;
  // Takes the values back from `query` after the statement ran.
  void ReadBack(const TOracleQuery& query, const std::string& text);

 private:
  struct Declared {
    std::string type;  // as shown: NUMBER, VARCHAR2(20), CHAR(1)
    bool number = false;
    int width = 0;
    std::optional<std::string> value;
  };
  void PrintOne(const std::string& name, const Declared& v, std::ostream& out) const;

  std::map<std::string, Declared> variables_;
  std::vector<std::string> order_;  // declaration order, for listing
};

}  // namespace vsql
