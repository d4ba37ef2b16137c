#include <loom/Core.h>

#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace loom {

namespace {
struct Registry {
  std::mutex lock;
  String language = LNG_ENGLISH_US;
  // language -> original -> translation. Translations are kept in a deque so
  // that the pointers t_ hands out stay valid after later registrations.
  std::map<std::string, std::map<std::string, const char *, std::less<>>, std::less<>> table;
  std::deque<std::string> storage;
  std::vector<String> texts;
  std::set<std::string, std::less<>> known_texts;
};

Registry &R() {
  static Registry *r = new Registry; // never destroyed: t_ may run during static destruction
  return *r;
}
} // namespace

void SetLanguage(const char *tag) {
  std::lock_guard<std::mutex> g(R().lock);
  R().language = tag ? tag : "";
}

String GetCurrentLanguage() {
  std::lock_guard<std::mutex> g(R().lock);
  return R().language;
}

void RegisterTranslation(const char *tag, const String &original, const String &translated) {
  Registry &r = R();
  std::lock_guard<std::mutex> g(r.lock);
  r.storage.push_back(translated.ToStd());
  r.table[tag ? tag : ""][original.ToStd()] = r.storage.back().c_str();
}

void ClearTranslations() {
  Registry &r = R();
  std::lock_guard<std::mutex> g(r.lock);
  r.table.clear(); // storage stays: earlier results of t_ may still be in use
}

const char *t_GetLngString(const char *text) {
  if (!text)
    return "";
  Registry &r = R();
  std::lock_guard<std::mutex> g(r.lock);
  auto lang = r.table.find(r.language.View());
  if (lang == r.table.end())
    return text;
  auto it = lang->second.find(std::string_view(text));
  return it == lang->second.end() ? text : it->second;
}

void RegisterTranslatableTexts(std::initializer_list<const char *> texts) {
  Registry &r = R();
  std::lock_guard<std::mutex> g(r.lock);
  for (const char *t : texts)
    if (t && r.known_texts.insert(t).second)
      r.texts.push_back(t);
}

std::vector<String> GetTranslatableTexts() {
  std::lock_guard<std::mutex> g(R().lock);
  return R().texts;
}

} // namespace loom
