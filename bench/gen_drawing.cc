// Writes a large, deterministic ASCII DXF drawing for the benchmark: a HEADER,
// LTYPE/LAYER/STYLE tables, a BLOCKS section and an ENTITIES section with a
// mix of the entity kinds the converter handles, plus a response file with one
// layer number per LAYER entry.
//
// Every number is made from integers by a small LCG of our own and printed by
// our own digit code, so the bytes never change across platforms or compilers.
//
// Usage: orvin_bench_gen --size-mb N [--out drawing.dxf] [--rsp drawing.rsp]
//                        [--seed S] [--crlf] [--bulges]
// --bulges gives one POLYLINE vertex in sixteen a bulge (group 42), so that
// the polylines carry arcs; without it the bytes are those of the plain
// drawing (the option draws no random numbers when it is off).
// One MB here is 1,000,000 bytes; the drawing ends at the first entity
// boundary past that size (then ENDSEC and EOF follow).

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

/// 64-bit LCG (Knuth's MMIX constants); the high bits are the output.
class Lcg {
 public:
  /// Starts the sequence at `seed`.
  explicit Lcg(uint64_t seed) : state_(seed) {}
  /// Next 32 random bits.
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 32);
  }
  /// A number in [0, n).
  uint32_t Below(uint32_t n) {
    return static_cast<uint32_t>((static_cast<uint64_t>(Next()) * n) >> 32);
  }

 private:
  uint64_t state_;
};

/// Drawing text collected in a large buffer and written out in blocks.
class Output {
 public:
  /// Writes to `file`; `crlf` ends lines with CR LF instead of LF.
  Output(std::FILE* file, bool crlf)
      : file_(file), crlf_(crlf), buffer_(new char[kCapacity]) {}
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  /// One group pair: the code right-justified in three columns, then the
  /// value line.
  void Pair(int code, std::string_view value) {
    Code(code);
    Append(value.data(), value.size());
    EndLine();
  }
  /// A pair whose value is a fixed-point number `units` / 10^decimals.
  void Fixed(int code, int64_t units, int decimals) {
    Code(code);
    AppendFixed(units, decimals);
    EndLine();
  }
  /// A pair with an integer value.
  void Int(int code, int64_t value) {
    Code(code);
    AppendInt(value);
    EndLine();
  }

  /// Bytes produced so far.
  uint64_t Size() const { return written_ + used_; }
  /// Writes the buffered bytes; false once any write has failed.
  bool Flush() {
    if (used_ > 0) {
      if (std::fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
      written_ += used_;
      used_ = 0;
    }
    return !failed_;
  }

 private:
  static constexpr size_t kCapacity = 1 << 20;

  void Append(const char* text, size_t length) {
    if (used_ + length > kCapacity) Flush();
    std::memcpy(buffer_.get() + used_, text, length);
    used_ += length;
  }
  void Put(char c) { Append(&c, 1); }
  void AppendInt(int64_t value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    Append(digits, static_cast<size_t>(result.ptr - digits));
  }
  void Code(int code) {
    if (code < 100) Put(' ');
    if (code < 10) Put(' ');
    AppendInt(code);
    EndLine();
  }
  void EndLine() {
    if (crlf_) Put('\r');
    Put('\n');
  }
  // Integer arithmetic only: "-12.0500" for (-120500, 4), "3.0" for (3, 0).
  void AppendFixed(int64_t units, int decimals) {
    if (units < 0) {
      Put('-');
      units = -units;
    }
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    AppendInt(units / scale);
    Put('.');
    if (decimals == 0) {
      Put('0');
      return;
    }
    int64_t fraction = units % scale;
    for (int64_t place = scale / 10; place >= 1; place /= 10) {
      Put(static_cast<char>('0' + (fraction / place) % 10));
    }
  }

  std::FILE* file_;
  bool crlf_;
  bool failed_ = false;
  uint64_t written_ = 0;
  size_t used_ = 0;
  std::unique_ptr<char[]> buffer_;
};

struct LayerInfo {
  const char* name;
  int colour;
  int target;  // Orvelle layer number written to the response file
};

// Twenty layers; none is named like a section or table name.
constexpr LayerInfo kLayers[] = {
    {"0", 7, 1},           {"WALLS", 1, 2},       {"DOORS", 2, 3},
    {"WINDOWS", 3, 4},     {"FURNITURE", 4, 5},   {"DIMS", 5, 6},
    {"NOTES", 6, 7},       {"GRID", 8, 8},        {"ELECTRIC", 30, 9},
    {"PLUMBING", 140, 10}, {"HVAC", 200, 11},     {"STRUCT", 12, 12},
    {"ROOF", 40, 13},      {"FLOOR", 50, 14},     {"SITE", 60, 15},
    {"LANDSCAPE", 70, 16}, {"TITLE", 7, 17},      {"BORDER", 9, 18},
    {"HATCH", 251, 19},    {"HIDDEN", 8, 49},
};
constexpr int kLayerCount = sizeof kLayers / sizeof kLayers[0];

// A dozen blocks; the names are plain file names.
constexpr const char* kBlocks[] = {
    "DOOR", "WINDOW", "CHAIR", "DESK",   "BOLT",  "NUT",
    "SINK", "LAMP",   "ARROW", "NORTH", "VALVE", "TREE",
};
constexpr int kBlockCount = sizeof kBlocks / sizeof kBlocks[0];

constexpr const char* kWords[] = {
    "ROOM",  "OFFICE", "HALL",   "STAIR", "LEVEL", "SECTION A-A",
    "NOTE:", "SEE",    "DETAIL", "TYP.",  "MIN",   "CLEAR",
    "WALL",  "DOOR",   "PANEL",  "100mm", "FIRE",  "EXIT",
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

/// Generator state: the random source, the output and the SOLID schedule.
class Drawing {
 public:
  Drawing(Output& out, uint64_t seed, uint64_t target_bytes, bool bulges)
      : out_(out), random_(seed), target_(target_bytes), bulges_(bulges) {}

  /// Writes the whole drawing.
  void Write() {
    Header();
    Tables();
    Blocks();
    Entities();
    out_.Pair(0, "EOF");
  }

 private:
  static constexpr int kSolidCount = 6;

  // A coordinate in [-1000, 9000) with four decimals.
  int64_t Coordinate() {
    return static_cast<int64_t>(random_.Below(100000000)) - 10000000;
  }
  int64_t Near(int64_t base, uint32_t spread) {
    return base + static_cast<int64_t>(random_.Below(2 * spread)) -
           static_cast<int64_t>(spread);
  }
  const char* Layer() {
    // Layer 0 and the walls carry most of a drawing.
    uint32_t r = random_.Below(100);
    if (r < 25) return kLayers[0].name;
    if (r < 45) return kLayers[1].name;
    return kLayers[random_.Below(kLayerCount)].name;
  }
  void Point3(int base_code, int64_t x, int64_t y) {
    out_.Fixed(base_code, x, 4);
    out_.Fixed(base_code + 10, y, 4);
    out_.Fixed(base_code + 20, 0, 1);
  }

  void Header() {
    out_.Pair(0, "SECTION");
    out_.Pair(2, "HEADER");
    out_.Pair(9, "$ACADVER");
    out_.Pair(1, "AC1009");
    out_.Pair(9, "$INSBASE");
    Point3(10, 0, 0);
    out_.Pair(9, "$EXTMIN");
    Point3(10, -10000000, -10000000);
    out_.Pair(9, "$EXTMAX");
    Point3(10, 90000000, 90000000);
    out_.Pair(9, "$LIMMIN");
    out_.Fixed(10, 0, 1);
    out_.Fixed(20, 0, 1);
    out_.Pair(9, "$LIMMAX");
    out_.Fixed(10, 84100, 1);
    out_.Fixed(20, 59400, 1);
    out_.Pair(9, "$ORTHOMODE");
    out_.Int(70, 0);
    out_.Pair(9, "$LTSCALE");
    out_.Fixed(40, 10, 1);
    out_.Pair(9, "$TEXTSIZE");
    out_.Fixed(40, 25, 2);
    out_.Pair(9, "$CLAYER");
    out_.Pair(8, "0");
    out_.Pair(9, "$LUNITS");
    out_.Int(70, 2);
    out_.Pair(9, "$LUPREC");
    out_.Int(70, 4);
    out_.Pair(9, "$TEXTSTYLE");
    out_.Pair(7, "STANDARD");
    out_.Pair(9, "$CECOLOR");
    out_.Int(62, 256);
    out_.Pair(0, "ENDSEC");
  }

  void Tables() {
    out_.Pair(0, "SECTION");
    out_.Pair(2, "TABLES");

    out_.Pair(0, "TABLE");
    out_.Pair(2, "LTYPE");
    out_.Int(70, 2);
    out_.Pair(0, "LTYPE");
    out_.Pair(2, "CONTINUOUS");
    out_.Int(70, 64);
    out_.Pair(3, "Solid line");
    out_.Int(72, 65);
    out_.Int(73, 0);
    out_.Fixed(40, 0, 1);
    out_.Pair(0, "LTYPE");
    out_.Pair(2, "DASHED");
    out_.Int(70, 64);
    out_.Pair(3, "__ __ __ __ __ __ __");
    out_.Int(72, 65);
    out_.Int(73, 2);
    out_.Fixed(40, 75, 2);
    out_.Fixed(49, 5, 1);
    out_.Fixed(49, -25, 2);
    out_.Pair(0, "ENDTAB");

    out_.Pair(0, "TABLE");
    out_.Pair(2, "LAYER");
    out_.Int(70, kLayerCount);
    for (const LayerInfo& layer : kLayers) {
      out_.Pair(0, "LAYER");
      out_.Pair(2, layer.name);
      out_.Int(70, 0);
      out_.Int(62, layer.colour);
      out_.Pair(6, layer.target == 49 ? "DASHED" : "CONTINUOUS");
    }
    out_.Pair(0, "ENDTAB");

    out_.Pair(0, "TABLE");
    out_.Pair(2, "STYLE");
    out_.Int(70, 1);
    out_.Pair(0, "STYLE");
    out_.Pair(2, "STANDARD");
    out_.Int(70, 0);
    out_.Fixed(40, 0, 1);
    out_.Fixed(41, 10, 1);
    out_.Fixed(50, 0, 1);
    out_.Int(71, 0);
    out_.Fixed(42, 2, 1);
    out_.Pair(3, "txt");
    out_.Pair(0, "ENDTAB");

    out_.Pair(0, "ENDSEC");
  }

  void Blocks() {
    out_.Pair(0, "SECTION");
    out_.Pair(2, "BLOCKS");
    for (int i = 0; i < kBlockCount; ++i) {
      out_.Pair(0, "BLOCK");
      out_.Pair(8, "0");
      out_.Pair(2, kBlocks[i]);
      out_.Int(70, 0);
      // Exactly two reals: the base point has no z here.
      out_.Fixed(10, static_cast<int64_t>(random_.Below(2000)) * 10, 4);
      out_.Fixed(20, static_cast<int64_t>(random_.Below(2000)) * 10, 4);
      int entities = 4 + static_cast<int>(random_.Below(8));
      for (int e = 0; e < entities; ++e) BlockEntity();
      if (i == kBlockCount - 1) Insert(kBlocks[0]);  // one nested insert
      out_.Pair(0, "ENDBLK");
      out_.Pair(8, "0");
    }
    out_.Pair(0, "ENDSEC");
  }

  // Entities inside a block: small geometry near the base point.
  void BlockEntity() {
    uint32_t kind = random_.Below(5);
    int64_t x = Near(0, 10000);
    int64_t y = Near(0, 10000);
    switch (kind) {
      case 0:
      case 1:
        Line(x, y);
        break;
      case 2:
        Circle(x, y);
        break;
      case 3:
        Arc(x, y);
        break;
      default:
        Polyline(x, y);
        break;
    }
  }

  void Entities() {
    out_.Pair(0, "SECTION");
    out_.Pair(2, "ENTITIES");
    // Six SOLIDs spread evenly over the section, whatever its size.
    int solids_written = 0;
    uint64_t start = out_.Size();
    uint64_t span = target_ > start ? target_ - start : 0;
    while (out_.Size() < target_) {
      uint64_t done = out_.Size() - start;
      if (solids_written < kSolidCount &&
          done * (kSolidCount + 1) >=
              span * static_cast<uint64_t>(solids_written + 1)) {
        Solid();
        ++solids_written;
      }
      int64_t x = Coordinate();
      int64_t y = Coordinate();
      uint32_t r = random_.Below(100);
      if (r < 38) {
        Line(x, y);
      } else if (r < 50) {
        Circle(x, y);
      } else if (r < 60) {
        Arc(x, y);
      } else if (r < 70) {
        Text(x, y);
      } else if (r < 80) {
        Polyline(x, y);
      } else if (r < 90) {
        Insert(kBlocks[random_.Below(kBlockCount)], x, y);
      } else {
        Point(x, y);
      }
    }
    while (solids_written < kSolidCount) {
      Solid();
      ++solids_written;
    }
    out_.Pair(0, "ENDSEC");
  }

  void Line(int64_t x, int64_t y) {
    out_.Pair(0, "LINE");
    out_.Pair(8, Layer());
    if (random_.Below(4) == 0) out_.Int(62, 1 + random_.Below(255));
    Point3(10, x, y);
    int64_t x2 = Near(x, 50000);
    int64_t y2 = Near(y, 50000);
    Point3(11, x2, y2);
  }
  void Circle(int64_t x, int64_t y) {
    out_.Pair(0, "CIRCLE");
    out_.Pair(8, Layer());
    Point3(10, x, y);
    out_.Fixed(40, 100 + random_.Below(500000), 4);
  }
  void Arc(int64_t x, int64_t y) {
    out_.Pair(0, "ARC");
    out_.Pair(8, Layer());
    Point3(10, x, y);
    out_.Fixed(40, 100 + random_.Below(500000), 4);
    out_.Fixed(50, random_.Below(3600000), 4);
    out_.Fixed(51, random_.Below(3600000), 4);
  }
  void Text(int64_t x, int64_t y) {
    out_.Pair(0, "TEXT");
    out_.Pair(8, Layer());
    Point3(10, x, y);
    out_.Fixed(40, 500 + random_.Below(5000), 4);
    // Mostly short labels; now and then a note longer than 40 characters.
    char text[256];  // at most 12 words of 11 characters and a number
    size_t length = 0;
    auto add = [&](std::string_view piece) {
      std::memcpy(text + length, piece.data(), piece.size());
      length += piece.size();
    };
    uint32_t most_words = random_.Below(8) == 0 ? 12 : 3;
    int words = 1 + static_cast<int>(random_.Below(most_words));
    for (int w = 0; w < words; ++w) {
      if (w) add(" ");
      add(kWords[random_.Below(kWordCount)]);
    }
    if (random_.Below(3) == 0) {
      char number[12];
      auto result = std::to_chars(number, number + sizeof number,
                                  100 + random_.Below(900));
      add(" ");
      add(std::string_view(number, static_cast<size_t>(result.ptr - number)));
    }
    out_.Pair(1, std::string_view(text, length));
    if (random_.Below(3) == 0) out_.Fixed(50, random_.Below(3600000), 4);
    if (random_.Below(6) == 0) out_.Fixed(41, 8000 + random_.Below(4000), 4);
    if (random_.Below(6) == 0) out_.Pair(7, "STANDARD");
  }
  void Polyline(int64_t x, int64_t y) {
    out_.Pair(0, "POLYLINE");
    const char* layer = Layer();
    out_.Pair(8, layer);
    out_.Int(66, 1);
    Point3(10, 0, 0);
    bool closed = random_.Below(3) == 0;
    if (closed) out_.Int(70, 1);
    if (random_.Below(4) == 0) out_.Fixed(40, random_.Below(5000), 4);
    int vertices = 2 + static_cast<int>(random_.Below(11));
    for (int v = 0; v < vertices; ++v) {
      out_.Pair(0, "VERTEX");
      out_.Pair(8, layer);
      x = Near(x, 30000);
      y = Near(y, 30000);
      Point3(10, x, y);
      if (random_.Below(8) == 0) out_.Fixed(40, random_.Below(5000), 4);
      // A bulge between 0.05 and 1 (up to a half circle), either way round.
      if (bulges_ && random_.Below(16) == 0) {
        const int64_t bulge = 500 + random_.Below(9501);
        out_.Fixed(42, random_.Below(2) == 0 ? bulge : -bulge, 4);
      }
    }
    out_.Pair(0, "SEQEND");
    out_.Pair(8, layer);
  }
  void Insert(const char* block, int64_t x = 0, int64_t y = 0) {
    out_.Pair(0, "INSERT");
    out_.Pair(8, Layer());
    out_.Pair(2, block);
    Point3(10, x, y);
    if (random_.Below(3) == 0) {
      int64_t scale = 5000 + random_.Below(20000);
      out_.Fixed(41, scale, 4);
      out_.Fixed(42, scale, 4);
      out_.Fixed(43, scale, 4);
    }
    if (random_.Below(2) == 0) out_.Fixed(50, random_.Below(3600000), 4);
  }
  void Point(int64_t x, int64_t y) {
    out_.Pair(0, "POINT");
    out_.Pair(8, Layer());
    Point3(10, x, y);
  }
  void Solid() {
    int64_t x = Coordinate();
    int64_t y = Coordinate();
    out_.Pair(0, "SOLID");
    out_.Pair(8, kLayers[18].name);
    Point3(10, x, y);
    Point3(11, x + 20000, y);
    Point3(12, x, y + 15000);
    Point3(13, x + 20000, y + 15000);
  }

  Output& out_;
  Lcg random_;
  uint64_t target_;
  bool bulges_;
};

bool WriteResponseFile(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = true;
  for (const LayerInfo& layer : kLayers) {
    if (std::fprintf(file, "%d\n", layer.target) < 0) ok = false;
  }
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

int Usage() {
  std::fputs(
      "usage: orvin_bench_gen --size-mb N [--out drawing.dxf] "
      "[--rsp drawing.rsp] [--seed S] [--crlf] [--bulges]\n",
      stderr);
  return 2;
}

bool ParseNumber(const char* text, uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size_mb = 0;
  uint64_t seed = 20240601;
  bool crlf = false;
  bool bulges = false;
  const char* out_path = "drawing.dxf";
  const char* rsp_path = "drawing.rsp";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--size-mb" && has_value) {
      if (!ParseNumber(argv[++i], size_mb)) return Usage();
    } else if (arg == "--seed" && has_value) {
      if (!ParseNumber(argv[++i], seed)) return Usage();
    } else if (arg == "--out" && has_value) {
      out_path = argv[++i];
    } else if (arg == "--rsp" && has_value) {
      rsp_path = argv[++i];
    } else if (arg == "--crlf") {
      crlf = true;
    } else if (arg == "--bulges") {
      bulges = true;
    } else {
      return Usage();
    }
  }
  if (size_mb == 0) return Usage();

  std::FILE* file = std::fopen(out_path, "wb");
  if (!file) {
    std::fprintf(stderr, "orvin_bench_gen: cannot create %s\n", out_path);
    return 1;
  }
  bool ok;
  {
    Output out(file, crlf);
    Drawing drawing(out, seed, size_mb * 1000000, bulges);
    drawing.Write();
    ok = out.Flush();
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "orvin_bench_gen: error writing %s\n", out_path);
    return 1;
  }
  if (!WriteResponseFile(rsp_path)) {
    std::fprintf(stderr, "orvin_bench_gen: error writing %s\n", rsp_path);
    return 1;
  }
  return 0;
}
