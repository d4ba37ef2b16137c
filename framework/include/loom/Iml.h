// Loom image lists: images whose pixels are shared by their copies, named
// lists of them, and the registry that knows every list by name.
//
// An index like Core.h: each declaration carries its contract beside it; the
// definitions live in framework/core/Iml.cpp. An image-list class (static
// Iml(), Find, Get, Set) is made from a description file by tools/imlcomp.cpp
// through the CMake function loom_add_image_list.
#pragma once

#include <loom/Core.h>
#include <loom/Init.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace loom {

// ---------------------------------------------------------------------------
// Image: immutable pixels, shared by every copy
// ---------------------------------------------------------------------------
struct RGBA {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(RGBA x, RGBA y) = default;
};
inline RGBA RGBAFromHex(uint32_t rrggbbaa) {                  // 0xRRGGBBAA, as image descriptions write pixels
  return {uint8_t(rrggbbaa >> 24), uint8_t(rrggbbaa >> 16), uint8_t(rrggbbaa >> 8), uint8_t(rrggbbaa)};
}

class Image {
public:
  Image() = default;                                          // the empty image: 0 x 0, no pixels
  Image(int cx, int cy, std::vector<RGBA> pixels);            // row by row; an image without pixels is the empty one;
                                                              // std::invalid_argument unless cx, cy >= 0 and there are cx * cy pixels
  int GetWidth() const;
  int GetHeight() const;
  Size GetSize() const { return {GetWidth(), GetHeight()}; }
  bool IsEmpty() const { return !data_; }
  const RGBA *Begin() const;                                  // the pixels, row by row; nullptr when empty
  RGBA GetPixel(int x, int y) const;                          // RGBA() outside the image
  bool IsSame(const Image &other) const { return data_ == other.data_; } // one shared content (two empty images are)
  friend bool operator==(const Image &a, const Image &b);     // same size and pixels, shared or not
  friend bool operator!=(const Image &a, const Image &b) { return !(a == b); }

private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// ---------------------------------------------------------------------------
// Iml: a fixed list of named images
// ---------------------------------------------------------------------------
// An image as imlcomp writes it into a generated source: cx * cy pixels,
// 0xRRGGBBAA, row by row (pixels may be null when there are none).
struct ImlImageData {
  int cx, cy;
  const uint32_t *pixels;
};

// Names are fixed at construction and read without a lock; the images may be
// read and replaced from any thread.
class Iml {
public:
  Iml(const char *const *names, int count);                   // names[0..count) name the images, a null entry ""; count 0 reads no entry;
                                                              // std::invalid_argument for a negative count or a null table with count > 0
  virtual ~Iml();                                             // releases the images and leaves the registry
  Iml(const Iml &) = delete;
  Iml &operator=(const Iml &) = delete;

  int GetCount() const { return static_cast<int>(names_.size()); }
  String GetName(int i) const;                                // "" outside [0, count)
  int Find(const String &name) const;                         // the first index named exactly name (bytes, letter case counts), or -1
  Image Get(int i) const;                                     // the image at i, sharing its content; empty outside [0, count)
  void Set(int i, const Image &image);                        // image at i from now on, its content shared; outside [0, count) nothing
  void ResetImages();                                         // every image empty again; names stay
  void AddImages(const ImlImageData *images, int count);      // image k from images[k], for k below both counts; a generated class's once-only step

private:
  std::vector<String> names_;
  std::vector<int> by_name_;                                  // indices, sorted by name and then index
  mutable std::mutex lock_;                                   // guards images_
  std::vector<Image> images_;
};

// ---------------------------------------------------------------------------
// The registry of image lists (safe during static initialisation, any thread)
// ---------------------------------------------------------------------------
void RegisterImageList(const char *name, Iml &list);          // list is known as name (null: ""); registering a name again replaces its list
Iml *FindImageList(const String &name);                       // the list registered under exactly name, or nullptr
void ForEachImageList(const Function<void(const String &, Iml &)> &fn); // fn(name, list) in registration order, outside the registry's
                                                              // lock: fn may register lists (not visited); none may be destroyed meanwhile

// ---------------------------------------------------------------------------
// For generated image-list classes
// ---------------------------------------------------------------------------
// The once-only lock. Its constructor is out of line, so the function-local
// static that holds it is made by guarded construction on the first call that
// finds the list unfilled, and is released at exit.
class ImlOnceLock {
public:
  ImlOnceLock();
  ~ImlOnceLock();
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }

private:
  std::mutex m_;
};

} // namespace loom

// Readies the registry before any static of a unit that uses image lists, so
// that it outlives them all: a list leaves it when destroyed at exit.
LOOM_INITIALIZE(ImageLists)
