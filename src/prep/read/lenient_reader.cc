// LenientReader: the input (a file, standard input spooled to a temporary
// file, or memory), the block buffer, line splitting for every line-end form,
// the ASCII pairs and the look at the header for the encoding of texts. The
// binary pairs are in binary_pairs.cc.
#include "prep/read/lenient_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "prep/read/value_kind.h"

namespace orvin::prep {
namespace {

constexpr std::size_t kPadding = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// By pointers: every code line and most values pass through here.
std::string_view TrimBlanks(std::string_view text) {
  const char* p = text.data();
  const char* e = p + text.size();
  while (p != e && IsBlank(*p)) ++p;
  while (e != p && IsBlank(e[-1])) --e;
  return std::string_view(p, static_cast<std::size_t>(e - p));
}

// The first CR or LF in [p, e), or e.
const char* FindLineEnd(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (e - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < e && *p != '\n' && *p != '\r') ++p;
  return p;
}

// note [code lines]: a code line is an integer with any blanks or tabs
// before and after it ("  0", "0", "\t10", "10 \t"). Anything else where a
// code is due (an empty line, a word, "1.5") is a junk line: the reader skips
// it and tries the next line as the code line.
bool ParseCode(std::string_view line, int* code) {
  // Most writers right-align codes in three columns ("  0", " 10", "330"):
  // those are read without the loops below.
  if (line.size() == 3) {
    const unsigned d0 = static_cast<unsigned char>(line[0]) - unsigned{'0'};
    const unsigned d1 = static_cast<unsigned char>(line[1]) - unsigned{'0'};
    const unsigned d2 = static_cast<unsigned char>(line[2]) - unsigned{'0'};
    if (d2 < 10 && (d0 < 10 || line[0] == ' ')) {
      if (d1 < 10) {
        *code = static_cast<int>((d0 < 10 ? d0 * 100 : 0) + d1 * 10 + d2);
        return true;
      }
      if (line[1] == ' ' && line[0] == ' ') {
        *code = static_cast<int>(d2);
        return true;
      }
    }
  }
  // Any other form in one pass from the front: the blanks, the sign, at
  // most six digits, then nothing but blanks.
  const char* p = line.data();
  const char* const e = p + line.size();
  while (p != e && IsBlank(*p)) ++p;
  bool negative = false;
  if (p != e && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  const char* const digits = p;
  int value = 0;
  for (; p != e; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit >= 10) break;
    if (p - digits == 6) return false;
    value = value * 10 + static_cast<int>(digit);
  }
  if (p == digits) return false;
  while (p != e && IsBlank(*p)) ++p;
  if (p != e) return false;
  *code = negative ? -value : value;
  return true;
}

void SetError(std::string* error, const std::string& name, const char* reason) {
  *error = name;
  *error += ": ";
  *error += reason;
}

}  // namespace

LenientReader::LenientReader() = default;

LenientReader::~LenientReader() {
  StopReadingAhead();
  Close();
  std::free(buffer_);
}

void LenientReader::Close() {
  StopReadingAhead();
  first_block_ = false;
  encoding_known_ = false;
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  own_fd_ = false;
  memory_ = nullptr;
  memory_size_ = 0;
}

bool LenientReader::Open(const char* path, std::string* error) {
  Close();
  const bool is_stdin = std::strcmp(path, "-") == 0;
  name_ = is_stdin ? "standard input" : path;
  int fd = 0;
  if (!is_stdin) {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      SetError(error, name_, std::strerror(errno));
      return false;
    }
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetError(error, name_, std::strerror(errno));
    if (!is_stdin) ::close(fd);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    SetError(error, name_, "is a directory");
    if (!is_stdin) ::close(fd);
    return false;
  }
  if (S_ISREG(st.st_mode) && !is_stdin) {
    fd_ = fd;
    own_fd_ = true;
  } else if (!SpoolInput(fd, is_stdin, error)) {
    return false;
  }
  if (buffer_ == nullptr) buffer_ = static_cast<char*>(std::malloc(kBufferSize + kPadding));
  if (!Start()) {
    *error = error_;
    return false;
  }
  return true;
}

// note [spooled input]: a pipe, terminal or standard input cannot be read
// twice; its bytes go to an unnamed temporary file first, which the passes
// then read like any file and which disappears with the reader. Closes `fd`
// unless it is standard input.
bool LenientReader::SpoolInput(int fd, bool is_stdin, std::string* error) {
  int spool = ::open(P_tmpdir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spool < 0) {
    char templ[] = P_tmpdir "/orvin-prep-XXXXXX";
    spool = ::mkostemp(templ, O_CLOEXEC);
    if (spool >= 0) ::unlink(templ);
  }
  if (spool < 0) {
    SetError(error, name_, "cannot create a temporary file to hold the input");
    if (!is_stdin) ::close(fd);
    return false;
  }
  if (buffer_ == nullptr) buffer_ = static_cast<char*>(std::malloc(kBufferSize + kPadding));
  bool ok = true;
  while (ok) {
    const ssize_t got = ::read(fd, buffer_, kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetError(error, name_, std::strerror(errno));
      ok = false;
    }
    if (got <= 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(spool, buffer_ + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        SetError(error, name_, "cannot write the temporary copy of the input");
        ok = false;
        break;
      }
      done += put;
    }
  }
  if (!is_stdin) ::close(fd);
  if (!ok) {
    ::close(spool);
    return false;
  }
  fd_ = spool;
  own_fd_ = true;
  return true;
}

bool LenientReader::OpenMemory(std::string_view data, const char* name, std::string* error) {
  Close();
  name_ = name;
  memory_ = data.data();
  memory_size_ = data.size();
  if (!Start()) {
    *error = error_;
    return false;
  }
  return true;
}

bool LenientReader::Rewind() {
  StopReadingAhead();
  if (fd_ < 0 && memory_ == nullptr) return false;
  return Start();
}

// Starts a pass: the encoding of the texts first (once per input), then the
// first pair.
bool LenientReader::Start() {
  if (!Reset()) return false;
  if (!encoding_known_) {
    ScanHeader();
    encoding_known_ = true;
    if (!Reset()) return false;
  }
  return true;
}

// Resets a pass and reads the first block (kept when it is still in the
// buffer), then tells ASCII from binary.
bool LenientReader::Reset() {
  failed_ = false;
  error_.clear();
  done_ = false;
  supplied_ = false;
  line_ = 0;
  pairs_ = 0;
  zero_pairs_ = 0;
  in_section_ = false;
  section_name_due_ = false;
  section_name_[0] = '\0';
  entity_size_ = 0;
  entity_line_ = 0;
  has_pending_ = false;
  stats_ = ReadStats{};
  begin_ = 0;
  skip_line_rest_ = false;
  if (memory_ != nullptr) {
    data_ = memory_;
    end_ = memory_size_;
    at_end_ = true;
    offset_ = 0;
  } else if (!(first_block_ && offset_ == 0)) {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
      Fail("cannot seek", errno);
      return false;
    }
    data_ = buffer_;
    offset_ = 0;
    end_ = 0;
    at_end_ = false;
    if (!Fill()) return false;
    first_block_ = true;
  }
  mode_ = Mode::kAscii;
  // A byte-order mark before the first code line.
  if (end_ - begin_ >= 3 && std::memcmp(data_ + begin_, "\xEF\xBB\xBF", 3) == 0) begin_ += 3;
  constexpr std::string_view kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  if (end_ - begin_ >= kSentinel.size() &&
      std::memcmp(data_ + begin_, kSentinel.data(), kSentinel.size()) == 0) {
    begin_ += kSentinel.size();
    mode_ = Mode::kBinary;
    code_width_ = DetectCodeWidth();
    stats_.binary = true;
    stats_.code_width = code_width_;
  }
  first_pair_ = begin_;
  std::snprintf(stats_.code_page, sizeof stats_.code_page, "%s", decoder_.name().c_str());
  return true;
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// note [code page]: texts are decoded as they are read, but what encoding
// they have is said by two header variables, $ACADVER and $DWGCODEPAGE. So
// before the first pass hands out a pair, the reader reads the HEADER section
// when it is the first section (up to its ENDSEC, or until both values are
// known), and then starts the pass again at the first pair; the part read
// twice is one block of the buffer. A HEADER section elsewhere in the file is
// not looked for: writers put it first, and a file whose first section is
// another one (ENTITIES-only files) counts as undeclared. The choice made
// from the values is TextDecoder::Configure's.
void LenientReader::ScanHeader() {
  scanning_header_ = true;
  std::string acadver;
  std::string codepage;
  enum { kBefore, kSectionStart, kHeader } where = kBefore;
  int wanted = 0;  // the group code of the value of the variable just named
  std::string* target = nullptr;
  SourcePair pair{};
  while (mode_ == Mode::kAscii ? NextAscii(&pair) : NextBinary(&pair)) {
    const std::string_view text = TrimBlanks(pair.text);
    if (pair.code == 999) continue;
    if (pair.code == 0) {
      if (where != kBefore || !EqualsNoCase(text, "SECTION")) break;
      where = kSectionStart;
      continue;
    }
    if (where == kSectionStart) {
      if (pair.code != 2 || !EqualsNoCase(text, "HEADER")) break;
      where = kHeader;
      continue;
    }
    if (where != kHeader) break;
    if (pair.code == 9) {
      wanted = 0;
      target = nullptr;
      if (EqualsNoCase(text, "$ACADVER")) {
        wanted = 1;
        target = &acadver;
      } else if (EqualsNoCase(text, "$DWGCODEPAGE")) {
        wanted = 3;
        target = &codepage;
      }
    } else if (target != nullptr && pair.code == wanted) {
      target->assign(text);
      target = nullptr;
      if (!acadver.empty() && (!codepage.empty() || acadver >= "AC1021")) break;
    }
  }
  scanning_header_ = false;
  decoder_.Configure(acadver, codepage);
}

void LenientReader::Fail(const char* reason, int err) {
  failed_ = true;
  done_ = true;
  error_ = name_;
  error_ += ": ";
  error_ += reason;
  if (err != 0) {
    error_ += " (";
    error_ += std::strerror(err);
    error_ += ")";
  }
}

// Moves the unread bytes to the front of the buffer and reads more after them.
bool LenientReader::Fill() {
  if (at_end_ || failed_) return false;
  const std::size_t keep = end_ - begin_;
  if (begin_ > 0 && keep > 0) std::memmove(buffer_, buffer_ + begin_, keep);
  offset_ += begin_;
  begin_ = 0;
  end_ = keep;
  while (end_ < kBufferSize) {
    const ssize_t got = ::read(fd_, buffer_ + end_, kBufferSize - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Fail("read error", errno);
      return false;
    }
    if (got == 0) {
      at_end_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(got);
    // One read per fill unless it came back very short (a slow pipe or device).
    if (end_ >= kBufferSize / 2) break;
  }
  return true;
}

// note [line ends]: a line ends at LF, at CR LF (any run of CRs before the LF
// counts as one line end: files that went through two conversions have
// CR CR LF), or at a CR not followed by LF (classic Mac files). A line longer
// than the block buffer is cut at the buffer's size and the rest skipped.
//
// NextLine takes the common cases, a line ending in LF or in one CR and LF
// inside the buffer, where the reader of pairs can inline it (two lines a
// pair); every other case is NextLineRest's. (A CR LF drawing once went to
// NextLineRest for every line, which looked for the line end a second time.)
inline bool LenientReader::NextLine(std::string_view* line) {
  if (!skip_line_rest_) {
    const char* p = data_ + begin_;
    const char* const e = data_ + end_;
    const char* q = FindLineEnd(p, e);
    if (q != e) {
      const char* next = nullptr;
      if (*q == '\n') {
        next = q + 1;
      } else if (e - q >= 2 && q[1] == '\n') {
        next = q + 2;
      }
      if (next != nullptr) {
        begin_ = static_cast<std::size_t>(next - data_);
        *line = std::string_view(p, static_cast<std::size_t>(q - p));
        ++line_;
        return true;
      }
    }
  }
  return NextLineRest(line);
}

bool LenientReader::NextLineRest(std::string_view* line) {
  for (;;) {
    const char* p = data_ + begin_;
    const char* e = data_ + end_;
    const char* q = FindLineEnd(p, e);
    if (q < e) {
      const char* r = q;
      if (*q == '\r') {
        while (r < e && *r == '\r') ++r;
        if (r == e && !at_end_ && begin_ > 0) {
          if (!Fill()) return false;
          continue;
        }
        if (r < e && *r == '\n') {
          ++r;
        } else {
          r = q + 1;
        }
      } else {
        ++r;
      }
      begin_ = static_cast<std::size_t>(r - data_);
      if (skip_line_rest_) {
        skip_line_rest_ = false;
        continue;
      }
      *line = std::string_view(p, static_cast<std::size_t>(q - p));
      ++line_;
      return true;
    }
    if (at_end_) {
      if (p == e) return false;
      begin_ = end_;
      if (skip_line_rest_) {
        skip_line_rest_ = false;
        return false;
      }
      *line = std::string_view(p, static_cast<std::size_t>(e - p));
      ++line_;
      return true;
    }
    if (begin_ == 0 && end_ >= kBufferSize) {
      // The whole buffer is one line: hand out what fits and drop the rest.
      begin_ = end_;
      if (skip_line_rest_) {
        if (!Fill()) return false;
        continue;
      }
      if (stats_.cut_lines++ == 0) stats_.first_cut_line = line_ + 1;
      skip_line_rest_ = true;
      *line = std::string_view(p, static_cast<std::size_t>(e - p));
      ++line_;
      return true;
    }
    if (!Fill()) return false;
  }
}

// note [read ahead]: on threads, the pairs of a pass are read by a thread of
// its own: it runs NextDirect, the reader of one thread, and copies each
// pair into a batch (with a preparer, also what the consumer reads of each
// real's text, by the consumer's own function), and Next() hands out the
// batches' pairs in their order.
// Everything else of the reader (its statistics, its error, the blocks) is
// the thread's alone until it has read the last pair: the batch that holds
// it is marked, and Next() joins the thread when it takes that batch, so
// that what the caller asks once it has the 0/EOF pair is complete. At most
// kBatches batches are in flight; Rewind() and Close() stop the thread.
bool LenientReader::Next(SourcePair* pair) {
  return ahead_ ? NextAhead(pair) : NextDirect(pair);
}

void LenientReader::ReadAhead() {
  SourcePair pair{};
  bool more = true;
  while (more) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !free_.empty() || batches_ < kBatches; });
      if (stop_) return;
      if (!free_.empty()) {
        batch = std::move(free_.back());
        free_.pop_back();
      } else {
        ++batches_;
        batch = std::make_unique<Batch>();
      }
    }
    batch->pairs.clear();
    batch->facts.clear();
    batch->text.clear();
    batch->last = false;
    while (batch->pairs.size() < batch_pairs_ && batch->text.size() < kBatchText) {
      if (!NextDirect(&pair)) {
        more = false;
        break;
      }
      batch->pairs.push_back(HeldPair{pair.code, static_cast<uint32_t>(batch->text.size()),
                                      static_cast<uint32_t>(pair.text.size()), pair.line});
      batch->text.append(pair.text);
      if (prepare_ != nullptr) {
        PairFacts& facts = batch->facts.emplace_back();
        if (pair.code >= 10 && pair.code < 60) prepare_(pair.code, pair.text, &facts);
      }
      if (done_ && !has_pending_) {
        more = false;
        break;
      }
    }
    batch->last = !more;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      full_.push_back(std::move(batch));
    }
    changed_.notify_all();
  }
}

bool LenientReader::NextAhead(SourcePair* pair) {
  while (current_ == nullptr || current_at_ == current_->pairs.size()) {
    if (ahead_done_) return false;
    if (!running_) {
      stop_ = false;
      running_ = true;
      thread_ = std::thread([this] { ReadAhead(); });
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_ != nullptr) {
      free_.push_back(std::move(current_));
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !full_.empty(); });
    current_ = std::move(full_.front());
    full_.pop_front();
    current_at_ = 0;
    if (current_->last) {
      lock.unlock();
      thread_.join();
      running_ = false;
      ahead_done_ = true;
    }
  }
  const std::size_t at = current_at_++;
  const HeldPair& held = current_->pairs[at];
  pair->code = held.code;
  pair->text = std::string_view(current_->text.data() + held.offset, held.size);
  pair->line = held.line;
  pair->facts = prepare_ != nullptr && held.code >= 10 && held.code < 60 ? &current_->facts[at] : nullptr;
  return true;
}

void LenientReader::StopReadingAhead() {
  if (running_) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    running_ = false;
  }
  for (auto& batch : full_) free_.push_back(std::move(batch));
  full_.clear();
  if (current_ != nullptr) free_.push_back(std::move(current_));
  current_at_ = 0;
  ahead_done_ = false;
  stop_ = false;
}

bool LenientReader::NextDirect(SourcePair* pair) {
  if (has_pending_) {
    has_pending_ = false;
    *pair = pending_;
    return true;
  }
  if (done_) return false;
  if (mode_ == Mode::kAscii ? NextAscii(pair) : NextBinary(pair)) {
    ++pairs_;
    if (pair->code == 0) {
      ++zero_pairs_;
      if (pair->text == "EOF") {
        done_ = true;
        NoteAfterEof();
        pair->text = "EOF";  // the look past it may have moved the buffer
      }
    }
  } else {
    if (failed_) return false;
    // note [supplied EOF]: input that ends without 0/EOF gets one, so the
    // consumer always sees the end marker last.
    done_ = true;
    supplied_ = true;
    NoteEnd();
    pair->code = 0;
    pair->text = "EOF";
    pair->line = mode_ == Mode::kAscii ? line_ + 1 : pairs_ + 1;
    ++pairs_;
  }
  // note [supplied ENDSEC]: a section still open at the next 0/SECTION or at
  // 0/EOF gets its 0/ENDSEC first, with the line of the pair that ended it.
  if (pair->code == 0) {
    const bool section = pair->text == "SECTION";
    const bool eof = !section && pair->text == "EOF";
    if ((section || eof) && in_section_) {
      ++stats_.supplied_endsec;
      if (!supplied_ && stats_.unended_sections++ == 0) stats_.first_unended_line = pair->line;
      pending_ = SourcePair{0, section ? "SECTION" : "EOF", pair->line};
      has_pending_ = true;
      pair->text = "ENDSEC";
    } else if (pair->text == "ENDSEC") {
      in_section_ = false;
    }
    if (section || eof) in_section_ = section;
    if (section) {
      NoteSection();
    } else {
      NoteZeroGroup(*pair);
    }
  } else if (section_name_due_) {
    section_name_due_ = false;
    if (pair->code == 2) CopyName(pair->text, section_name_);
  }
  return true;
}

void LenientReader::CopyName(std::string_view text, char (&to)[32]) {
  const std::size_t n = text.size() < sizeof to - 1 ? text.size() : sizeof to - 1;
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

// note [open entity]: for the warning of an input that ends inside a
// section, the reader knows the section that the last 0/SECTION opened
// (named by the 2 pair after it) and the last 0 group read since (an
// entity, a table or an entry; an ENDSEC or EOF leaves the section, so it
// is never shown). Each 0 group only notes where its text lies in the
// input; the text is fetched once the input has ended (from the block when
// it is still there, else from the file), so no 0 group is copied.
void LenientReader::NoteSection() {
  ++stats_.sections;
  section_name_due_ = true;
  section_name_[0] = '\0';
  entity_size_ = 0;
}

inline void LenientReader::NoteZeroGroup(const SourcePair& pair) {
  const auto at = reinterpret_cast<uintptr_t>(pair.text.data());
  const auto block = reinterpret_cast<uintptr_t>(data_);
  entity_line_ = pair.line;
  entity_size_ = pair.text.size() < sizeof stats_.open_entity - 1 ? pair.text.size()
                                                                   : sizeof stats_.open_entity - 1;
  entity_copied_ = !(at >= block && at + entity_size_ <= block + end_);
  if (entity_copied_) {
    std::memcpy(entity_copy_, pair.text.data(), entity_size_);  // a decoded text
  } else {
    entity_at_ = offset_ + (at - block);
  }
}

// An input without 0/EOF: where it ended, and in what (note [open entity]).
void LenientReader::NoteEnd() {
  stats_.supplied_eof = true;
  stats_.end_line = mode_ == Mode::kAscii ? line_ : pairs_;
  stats_.ended_in_section = in_section_;
  if (!in_section_) return;
  std::memcpy(stats_.open_section, section_name_, sizeof section_name_);
  std::size_t n = entity_size_;
  char* const to = stats_.open_entity;
  if (entity_copied_) {
    std::memcpy(to, entity_copy_, n);
  } else if (entity_at_ >= offset_ && entity_at_ + n <= offset_ + end_) {
    std::memcpy(to, data_ + (entity_at_ - offset_), n);
  } else if (fd_ < 0 || ::pread(fd_, to, n, static_cast<off_t>(entity_at_)) != static_cast<ssize_t>(n)) {
    n = 0;
  }
  to[n] = '\0';
  stats_.open_entity_line = n != 0 ? entity_line_ : 0;
}

bool LenientReader::NextAscii(SourcePair* pair) {
  std::string_view line;
  for (;;) {
    if (!NextLine(&line)) return false;
    int code = 0;
    if (ParseCode(line, &code)) {
      pair->code = code;
      pair->line = line_;
      break;
    }
    if (stats_.junk_lines++ == 0) stats_.first_junk_line = line_;
  }
  std::string_view value;
  if (!NextLine(&value)) {
    stats_.dangling_code = !failed_;
    return false;
  }
  pair->text = ShapeValue(pair->code, value);
  return true;
}

// note [value texts]: the text of a pair is its value line without the line
// end. Numbers (by the code's value kind) and the 0 group lose their leading
// and trailing blanks and tabs; a real with a decimal comma and no point gets
// a point; an integer written as a real ("1.0") is left as written. Binary
// reals are the shortest text that reads back to the same double, binary
// integers decimal digits, binary chunks hex digits as in ASCII files. Texts
// are decoded to UTF-8 (note [code page]).
std::string_view LenientReader::ShapeValue(int code, std::string_view raw) {
  const ValueKind kind = KindOfCode(code);
  if (code == 0 || IsNumeric(kind) || kind == ValueKind::kBinary) raw = TrimBlanks(raw);
  if (kind == ValueKind::kReal) {
    // A decimal comma is the one comma of a real without a point; one pass
    // that stops at the point, as most reals have one within a few bytes.
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '.' || (raw[i] == ',' && comma != std::string_view::npos)) {
        comma = std::string_view::npos;
        break;
      }
      if (raw[i] == ',') comma = i;
    }
    if (comma != std::string_view::npos) {
      scratch_.assign(raw);
      scratch_[comma] = '.';
      ++stats_.decimal_commas;
      return scratch_;
    }
  }
  if (kind == ValueKind::kText) return DecodeText(raw);
  return raw;
}

std::string_view LenientReader::DecodeText(std::string_view raw) {
  if (scanning_header_) return raw;
  bool invalid = false;
  const std::string_view text = decoder_.Decode(raw, &scratch_, &invalid);
  if (invalid) ++stats_.invalid_texts;
  return text;
}

void LenientReader::NoteAfterEof() {
  // Any byte other than white space after the EOF pair counts.
  for (;;) {
    for (std::size_t i = begin_; i < end_; ++i) {
      const char c = data_[i];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0' && c != '\x1a') {
        stats_.after_eof = 1;
        return;
      }
    }
    begin_ = end_;
    if (at_end_ || !Fill()) return;
  }
}

bool LenientReader::looks_like_dxf() const { return not_dxf_reason().empty(); }

// A drawing is in sections: pairs outside any (a file of an older format
// whose lines happen to read as pairs, or entities without a SECTION) are
// no drawing that a DXF reader would show.
std::string LenientReader::not_dxf_reason() const {
  const uint64_t real_pairs = supplied_ ? pairs_ - 1 : pairs_;
  if (real_pairs == 0 && stats_.junk_lines == 0) return "the file is empty";
  if (real_pairs == 0) return "no line is a group code";
  if (stats_.sections == 0) {
    return mode_ == Mode::kAscii ? "no SECTION found; " + std::to_string(line_) + " lines read"
                                 : "no SECTION found; " + std::to_string(pairs_) + " pairs read";
  }
  return "";
}

}  // namespace orvin::prep
