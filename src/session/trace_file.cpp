/*
 * Turns each step of a run into one line of JSON and gathers the lines for the trace file. The two
 * appendTraceLine functions build a line field by field through JsonLine, straight onto the end of
 * a string, and traceLineOf gives the same line alone. TraceFile appends to pending_, hands that
 * to file_ when it is large enough, and commits the file in finish(). Steps are taken only between
 * a successful open() and the first failure or finish(), since a null file_ or a set failed_ turns
 * them away.
 */
#include "session/trace_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>

#include "ground/cp437.h"
#include "session/printable_name.h"
#include "session/replaced_file.h"

namespace pw {

namespace {

// A JSON object built field by field, in order, at the end of `text`.
class JsonLine {
 public:
  // Keeps a reference, so the string must outlive this object. What the string already holds
  // stays, which lets many lines gather in one buffer.
  explicit JsonLine(std::string& text) : text_(text) { text_ += '{'; }

  JsonLine& number(const char* name, long long value) {
    key(name);
    appendNumber(value);
    return *this;
  }
  JsonLine& boolean(const char* name, bool value) {
    key(name);
    text_ += value ? "true" : "false";
    return *this;
  }
  JsonLine& null(const char* name) {
    key(name);
    text_ += "null";
    return *this;
  }
  JsonLine& string(const char* name, std::string_view bytes) {
    key(name);
    text_ += '"';
    for (const char c : bytes) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte == '"' || byte == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (byte >= 0x20 && byte < 0x7F) {
        text_ += c;
      } else if (byte >= 0x7F) {
        appendCp437AsUtf8(byte, text_);  // the character the screen shows for it
      } else {
        // A control character: the code point of the byte.
        static constexpr char kHex[] = "0123456789ABCDEF";
        text_ += "\\u00";
        text_ += kHex[byte >> 4];
        text_ += kHex[byte & 15];
      }
    }
    text_ += '"';
    return *this;
  }
  // A nested object: its fields follow until close().
  JsonLine& open(const char* name) {
    key(name);
    text_ += '{';
    // The first field inside the braces takes no comma before it.
    first_ = true;
    return *this;
  }
  JsonLine& close() {
    text_ += '}';
    // The object just closed was itself a field, so the next one beside it needs a comma, even
    // when the nested object was empty.
    first_ = false;
    return *this;
  }
  void done() { text_ += "}\n"; }

 private:
  // The name is written without escaping, so it must hold no quote, backslash or control
  // character.
  void key(const char* name) {
    if (!first_) text_ += ',';
    first_ = false;
    text_ += '"';
    text_ += name;
    text_ += "\":";
  }
  void appendNumber(long long value) {
    // The longest long long, -9223372036854775808, takes 20 characters, so the conversion always
    // fits and ec needs no check.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, end);
  }

  std::string& text_;
  bool first_ = true;
};

void pen(JsonLine& json, const char* name, const PenPosition& pen) {
  json.open(name)
      .number("x", pen.x)
      .number("y", pen.y)
      .number("xFraction", pen.xFraction)
      .number("yFraction", pen.yFraction)
      .close();
}

// The key is written even without a rectangle, as null, so that a reader finds it on every line.
void changed(JsonLine& json, const std::optional<PlaneRect>& rect) {
  if (!rect) {
    json.null("changed");
    return;
  }
  json.open("changed")
      .number("left", rect->left)
      .number("top", rect->top)
      .number("right", rect->right)
      .number("bottom", rect->bottom)
      .close();
}

const char* nameOf(ConsoleText what) {
  switch (what) {
    case ConsoleText::kStartupScreen:
      return "start-up screen";
    case ConsoleText::kPrompt:
      return "prompt";
    case ConsoleText::kEcho:
      return "echo";
    case ConsoleText::kHelpPage:
      return "help page";
    case ConsoleText::kHelpErased:
      return "help erased";
    case ConsoleText::kErrorReport:
      return "error report";
    case ConsoleText::kBreak:
      return "break";
    case ConsoleText::kExitWait:
      return "exit wait";
  }
  // Reached only by a value that is none of the enumerators. With no default case, a compiler can
  // warn when a new enumerator lacks its text.
  return "";
}

}  // namespace

void appendTraceLine(const CommandRecord& record, std::string& out) {
  JsonLine json(out);
  json.number("step", record.step)
      .string("kind", "command")
      .number("line", record.line)
      .number("column", record.column)
      .number("endColumn", record.endColumn)
      .string("text", record.text);
  pen(json, "penBefore", record.penBefore);
  pen(json, "penAfter", record.penAfter);
  json.number("color", record.color).number("scale", record.scale);
  if (record.turn) {
    json.number("turn", *record.turn);
  } else {
    json.null("turn");
  }
  if (const std::optional<CommandMove>& move = record.move) {
    json.open("move")
        .number("fromX", move->segment.fromX)
        .number("fromY", move->segment.fromY)
        .number("toX", move->segment.toX)
        .number("toY", move->segment.toY)
        .boolean("draws", move->draws)
        .boolean("returns", move->returns)
        .close();
  } else {
    json.null("move");
  }
  // Zero in the record means no error and becomes null, so a number here is always a real error.
  if (record.error != 0) {
    json.number("error", record.error);
  } else {
    json.null("error");
  }
  changed(json, record.changed);
  json.done();
}

void appendTraceLine(const ConsoleRecord& record, std::string& out) {
  JsonLine json(out);
  json.number("step", record.step).string("kind", "console").string("what", nameOf(record.what));
  // The one key that is left out instead of written as null: only a help page has a page number.
  if (record.what == ConsoleText::kHelpPage) json.number("page", record.page);
  json.number("line", record.line);
  changed(json, record.changed);
  json.done();
}

std::string traceLineOf(const CommandRecord& record) {
  std::string line;
  appendTraceLine(record, line);
  // Drops the newline that done() put at the end.
  line.pop_back();
  return line;
}

std::string traceLineOf(const ConsoleRecord& record) {
  std::string line;
  appendTraceLine(record, line);
  line.pop_back();
  return line;
}

// Defined here, where ReplacedFile is a complete type; in the header it is only declared, and the
// unique_ptr could not destroy it.
TraceFile::TraceFile() = default;
TraceFile::~TraceFile() = default;

bool TraceFile::open(const std::string& path, std::string& why) {
  path_ = printableName(path);
  // The file lives the whole run: stop signals are held only while it is put in place, and
  // end the run on its ordinary path meanwhile.
  auto file = std::make_unique<ReplacedFile>();
  // On failure file_ stays null and failed_ stays false: later steps are ignored, and the caller
  // has the reason in `why`.
  if (!file->open(path, why, ReplacedFile::Hold::kWhileCommitting)) return false;
  file_ = std::move(file);
  return true;
}

void TraceFile::commandRun(const CommandRecord& record, const PixelPlane&) {
  if (failed_ || !file_) return;
  appendTraceLine(record, pending_);
  // Checked after a whole line is added, so a write never splits a line. With 65,500 bytes
  // pending, a line of 300 makes 65,800, past the 65,536 of kWriteAt, and all of it goes out.
  if (pending_.size() >= kWriteAt) writePending();
}

void TraceFile::consolePainted(const ConsoleRecord& record, const PixelPlane&) {
  if (failed_ || !file_) return;
  appendTraceLine(record, pending_);
  if (pending_.size() >= kWriteAt) writePending();
}

void TraceFile::writePending() {
  const auto* bytes = reinterpret_cast<const uint8_t*>(pending_.data());
  const bool written = file_->write(std::span(bytes, pending_.size()));
  pending_.clear();
  // The message is built before fail() runs, because fail() destroys file_ and its error code with
  // it.
  if (!written) fail("cannot write " + path_ + ": " + std::strerror(file_->error()));
}

bool TraceFile::finish() {
  if (failed_ || !file_) return false;
  // The last lines seldom reach kWriteAt by themselves; they must be written before the commit.
  if (!pending_.empty()) writePending();
  if (failed_) return false;
  std::string why;
  if (!file_->commit(why)) {
    fail("cannot write " + path_ + ": " + why);
    return false;
  }
  // With file_ gone, steps that still come are ignored and a second finish() returns false.
  file_.reset();
  return true;
}

// Only the first reason is printed. Dropping file_ without a commit leaves the target as it was.
void TraceFile::fail(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "plotwhisk: trace not written: %s\n", reason.c_str());
  file_.reset();
}

}  // namespace pw
