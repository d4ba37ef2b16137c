/*
 * Keeps pixel images in named lists. An Image is an immutable pixel grid whose data several copies
 * share. Each Iml holds a fixed set of named slots, finds slots by name through a sorted index,
 * and guards the slots with a mutex. A process-wide registry maps list names to Iml pointers
 * without owning the lists, and each Iml removes itself from the registry when it is destroyed.
 */
#include <loom/Iml.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace loom {

// ---------------------------------------------------------------------------
// Image
// ---------------------------------------------------------------------------
struct Image::Data {
  int cx, cy;
  // Row-major: the pixel at (x, y) is at index y * cx + x.
  std::vector<RGBA> pixels;
};

Image::Image(int cx, int cy, std::vector<RGBA> pixels) {
  if (cx < 0 || cy < 0)
    throw std::invalid_argument("Image: negative size " + std::to_string(cx) + " x " + std::to_string(cy));
  // The sizes are multiplied in 64 bits so that a large cx * cy cannot overflow int.
  if (static_cast<uint64_t>(pixels.size()) != static_cast<uint64_t>(cx) * static_cast<uint64_t>(cy))
    throw std::invalid_argument("Image: " + std::to_string(cx) + " x " + std::to_string(cy) + " needs " +
                                std::to_string(static_cast<uint64_t>(cx) * static_cast<uint64_t>(cy)) +
                                " pixels, not " + std::to_string(pixels.size()));
  // An image with zero area keeps data_ null, so Image(0, 5, {}) reports a width and height of 0.
  if (!pixels.empty())
    data_ = std::make_shared<const Data>(Data{cx, cy, std::move(pixels)});
}

int Image::GetWidth() const { return data_ ? data_->cx : 0; }
int Image::GetHeight() const { return data_ ? data_->cy : 0; }
const RGBA *Image::Begin() const { return data_ ? data_->pixels.data() : nullptr; }

RGBA Image::GetPixel(int x, int y) const {
  // Outside the image, or on an empty one, the result is a default RGBA.
  if (!data_ || x < 0 || y < 0 || x >= data_->cx || y >= data_->cy)
    return RGBA();
  return data_->pixels[static_cast<size_t>(y) * static_cast<size_t>(data_->cx) + static_cast<size_t>(x)];
}

bool operator==(const Image &a, const Image &b) {
  if (a.IsSame(b))
    return true;
  // Reached when the two images do not share their data, the comparison checks the size and then
  // every pixel.
  if (!a.data_ || !b.data_)
    return false;
  return a.data_->cx == b.data_->cx && a.data_->cy == b.data_->cy && a.data_->pixels == b.data_->pixels;
}

// ---------------------------------------------------------------------------
// The registry
// ---------------------------------------------------------------------------
namespace {
struct Registry {
  std::mutex lock;
  // The registry holds only pointers and does not own the lists.
  std::vector<std::pair<String, Iml *>> lists; // in registration order
};

Registry &Lists() {
  static Registry registry;
  return registry;
}

void Unregister(Iml &list) {
  Registry &r = Lists();
  std::lock_guard<std::mutex> hold(r.lock);
  // Every entry for this list is removed, whatever name it was registered under.
  std::erase_if(r.lists, [&](const auto &entry) { return entry.second == &list; });
}
} // namespace

void RegisterImageList(const char *name, Iml &list) {
  String key(name);
  Registry &r = Lists();
  std::lock_guard<std::mutex> hold(r.lock);
  // Registering a name again points it at the new list and keeps its place in the order.
  for (auto &entry : r.lists)
    if (entry.first == key) {
      entry.second = &list;
      return;
    }
  r.lists.emplace_back(std::move(key), &list);
}

Iml *FindImageList(const String &name) {
  Registry &r = Lists();
  std::lock_guard<std::mutex> hold(r.lock);
  for (const auto &entry : r.lists)
    if (entry.first == name)
      return entry.second;
  return nullptr;
}

void ForEachImageList(const Function<void(const String &, Iml &)> &fn) {
  std::vector<std::pair<String, Iml *>> lists;
  {
    Registry &r = Lists();
    std::lock_guard<std::mutex> hold(r.lock);
    // The entries are copied under the lock and fn runs after the lock is released, so fn can
    // register or look up lists without waiting on this mutex.
    lists = r.lists;
  }
  for (const auto &[name, list] : lists)
    fn(name, *list);
}

// ---------------------------------------------------------------------------
// Iml
// ---------------------------------------------------------------------------
Iml::Iml(const char *const *names, int count) {
  // A count of 0 allows names to be null.
  if (count < 0)
    throw std::invalid_argument("Iml: negative image count " + std::to_string(count));
  if (count > 0 && !names)
    throw std::invalid_argument("Iml: no name table for " + std::to_string(count) + " images");
  names_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    names_.emplace_back(names[i]);
  // by_name_ starts as 0..count-1 and is then sorted by name. For example, names {"b", "a", "b"}
  // give {1, 0, 2}, and Find("b") returns 0.
  by_name_.resize(names_.size());
  for (int i = 0; i < count; ++i)
    by_name_[static_cast<size_t>(i)] = i;
  // Stable, so that equal names keep index order and Find gives the first.
  std::stable_sort(by_name_.begin(), by_name_.end(), [&](int a, int b) {
    return names_[static_cast<size_t>(a)].View() < names_[static_cast<size_t>(b)].View();
  });
  // Each slot starts as an empty Image.
  images_.resize(names_.size());
}

Iml::~Iml() { Unregister(*this); }

String Iml::GetName(int i) const {
  return i >= 0 && i < GetCount() ? names_[static_cast<size_t>(i)] : String();
}

int Iml::Find(const String &name) const {
  // Binary search over the indices sorted by name finds the first index whose name is not less
  // than the key.
  auto it = std::lower_bound(by_name_.begin(), by_name_.end(), name.View(), [&](int i, std::string_view key) {
    return names_[static_cast<size_t>(i)].View() < key;
  });
  if (it == by_name_.end() || names_[static_cast<size_t>(*it)].View() != name.View())
    return -1;
  return *it;
}

Image Iml::Get(int i) const {
  // names_ is written only in the constructor, so the bound check needs no lock.
  if (i < 0 || i >= GetCount())
    return Image();
  std::lock_guard<std::mutex> hold(lock_);
  return images_[static_cast<size_t>(i)];
}

void Iml::Set(int i, const Image &image) {
  if (i < 0 || i >= GetCount())
    return;
  Image old; // declared before the guard: the replaced pixels are freed outside the lock
  std::lock_guard<std::mutex> hold(lock_);
  old = std::exchange(images_[static_cast<size_t>(i)], image);
}

void Iml::ResetImages() {
  std::vector<Image> old(images_.size()); // as in Set: freed after the lock
  std::lock_guard<std::mutex> hold(lock_);
  images_.swap(old);
}

void Iml::AddImages(const ImlImageData *images, int count) {
  // At most GetCount() entries are read, and entry k fills slot k. A null table changes nothing.
  int n = images ? std::min(count, GetCount()) : 0;
  for (int k = 0; k < n; ++k) {
    const ImlImageData &d = images[k];
    // An entry with no pixels or a non-positive size empties its slot.
    if (!d.pixels || d.cx <= 0 || d.cy <= 0) {
      Set(k, Image());
      continue;
    }
    // d.pixels must hold cx * cy entries.
    std::vector<RGBA> pixels(static_cast<size_t>(d.cx) * static_cast<size_t>(d.cy));
    for (size_t p = 0; p < pixels.size(); ++p)
      pixels[p] = RGBAFromHex(d.pixels[p]);
    Set(k, Image(d.cx, d.cy, std::move(pixels)));
  }
}

ImlOnceLock::ImlOnceLock() = default;
ImlOnceLock::~ImlOnceLock() = default;

} // namespace loom

// Builds the registry during start-up.
LOOM_INITIALIZER(ImageLists) { loom::Lists(); }
