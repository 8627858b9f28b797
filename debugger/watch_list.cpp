#include "debugger/watch_list.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string TWatchList::Name(int index) const {
  const std::string& entry = Entry(index);
  return entry.substr(0, entry.find('='));
}

int TWatchList::Find(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(Name(i), name)) return i;
  return -1;
}

std::string TWatchList::Value(const std::string& name) const {
  const int index = Find(name);
  if (index < 0) return {};
  const std::string& entry = Entry(index);
  const size_t equals = entry.find('=');
  return equals == std::string::npos ? std::string() : entry.substr(equals + 1);
}

void TWatchList::SetValue(const std::string& name, const std::string& value) {
  const int index = Find(name);
  if (index < 0)
    entries_.push_back(name + "=" + value);
  else
    entries_[static_cast<size_t>(index)] = name + "=" + value;
}

int TWatchList::Add(const std::string& name) {
  entries_.push_back(name + "=");
  return Count() - 1;
}

void TWatchList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
}
