#pragma once
// TWatchList: the watched variables of one source, in the order the user
// added them. Each entry is the name, "=", and the value last fetched. Names
// are looked up without regard to case and the first match wins, so two
// watches that differ only in case show the same value. A value fetched
// empty keeps its entry (with an empty value) instead of dropping the watch.

#include <string>
#include <vector>

class TWatchList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
  // The text before the first "=" of the entry.
  std::string Name(int index) const;
  // The value stored under the first entry of that name; empty when none.
  std::string Value(const std::string& name) const;
  // Rewrites the first entry of that name as name=value; appends one when
  // there is none.
  void SetValue(const std::string& name, const std::string& value);
  // Appends "name=" and returns its index.
  int Add(const std::string& name);
  // Removes the entry; an index out of range changes nothing.
  void Delete(int index);

 private:
  int Find(const std::string& name) const;
  std::vector<std::string> entries_;
};
