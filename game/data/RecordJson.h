#pragma once
// JSON form of every record: its public fields in declaration order, base first (the stored
// "StudyData" list depends on that order). Reading keeps the default of every absent field.
// This is the lenient reader used for stored values; tables go through TableLoader, which
// reports the row and field of every mistake.
#include <nlohmann/json.hpp>

namespace ZorviGame {

namespace record_json {

template <class J>
struct Writer {
  J& j;
  template <class F>
  void operator()(const char* name, const F& field) {
    j[name] = field;
  }
};

template <class J>
struct Reader {
  const J& j;
  template <class F>
  void operator()(const char* name, F& field) {
    auto it = j.find(name);
    if (it != j.end() && !it->is_null()) it->get_to(field);
  }
};

}  // namespace record_json

template <class J, class T>
  requires requires(record_json::Writer<J>& w, const T& t) { T::VisitFields(w, t); }
void to_json(J& j, const T& record) {
  j = J::object();
  record_json::Writer<J> w{j};
  T::VisitFields(w, record);
}

template <class J, class T>
  requires requires(record_json::Reader<J>& r, T& t) { T::VisitFields(r, t); }
void from_json(const J& j, T& record) {
  // A stored value that is not an object is an error of the JSON reader's own kind.
  if (!j.is_object())
    throw J::type_error::create(302, "type must be object, but is " + std::string(j.type_name()), &j);
  record_json::Reader<J> r{j};
  T::VisitFields(r, record);
}

}  // namespace ZorviGame
