// The writer as it was before it wrote YAML itself: the value driven event by
// event through libyaml's emitter, with the same choices of scalar style.
// Kept as the reference the writer must match byte for byte
// (tests/platform/yaml/writer_test.cpp, fuzz/yaml_writer).
#pragma once

#include <yaml.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/yaml/emit.h"
#include "platform/yaml/resolve.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::yaml::testing {

namespace libyaml_detail {

// Writes a Value as YAML through libyaml's emitter, and offers a record type for exercising a
// record writer. LibyamlMarshal creates one LibyamlEmitter per call: Document opens the stream and
// the document, Node walks the value recursively, and Emit hands each event to libyaml, whose
// output comes back through Write into out_. Failures travel up as EmitFailure exceptions and
// become an error result in LibyamlMarshal. Handed describes the same fields twice, as a value and
// as direct calls on a RecordWriter.
struct EmitFailure {
  std::string message;
};

class LibyamlEmitter {
 public:
  LibyamlEmitter() {
    yaml_emitter_initialize(&e_);
    // The emitter keeps the address of out_ from here on, so this object must stay where it was
    // built; a copy or move would leave libyaml writing to the old string.
    yaml_emitter_set_output(&e_, &LibyamlEmitter::Write, &out_);
    yaml_emitter_set_unicode(&e_, 1);
    yaml_emitter_set_indent(&e_, 2);
    yaml_emitter_set_width(&e_, 80);
  }
  ~LibyamlEmitter() { yaml_emitter_delete(&e_); }

  std::string Document(const Value& v) {
    yaml_event_t ev;
    yaml_stream_start_event_initialize(&ev, YAML_UTF8_ENCODING);
    Emit(ev);
    // The final 1 makes the document start implicit, which keeps "---" out of the output; the 1 on
    // the end event does the same for "...".
    yaml_document_start_event_initialize(&ev, nullptr, nullptr, nullptr, 1);
    Emit(ev);
    Node(v, 0);
    yaml_document_end_event_initialize(&ev, 1);
    Emit(ev);
    yaml_stream_end_event_initialize(&ev);
    Emit(ev);
    // libyaml buffers its output, so out_ may lack the tail of the text until this flush.
    yaml_emitter_flush(&e_);
    return out_;
  }

 private:
  static int Write(void* data, unsigned char* buffer, size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
  }

  // libyaml takes over the event and frees its contents even when emitting fails, so callers never
  // delete an event after this.
  void Emit(yaml_event_t& ev) {
    if (!yaml_emitter_emit(&e_, &ev)) {
      throw EmitFailure{std::string("yaml: ") + (e_.problem ? e_.problem : "emitter failure")};
    }
  }

  void Scalar(const std::string& text, std::string_view tag, yaml_scalar_style_t style) {
    yaml_event_t ev;
    // Without a tag both implicit flags are set and libyaml writes the bare scalar; with one both
    // are clear, so the tag is written out.
    bool implicit = tag.empty();
    // libyaml reads the tag as a null-terminated string, which a string_view does not promise,
    // hence the copy.
    std::string t(tag);
    yaml_scalar_event_initialize(&ev, nullptr, implicit ? nullptr : reinterpret_cast<yaml_char_t*>(t.data()),
                                 reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
                                 static_cast<int>(text.size()), implicit, implicit, style);
    Emit(ev);
  }

  void Text(const std::string& s, bool isKey) {
    std::string tag;
    std::string encoded;
    const std::string* written = &s;
    bool plainOk = true;
    // libyaml accepts only valid UTF-8, so other bytes are written in encoded form under the
    // binary tag.
    if (!ValidUtf8(s)) {
      tag = kBinaryTag;
      encoded = BinaryText(s);
      written = &encoded;
    } else {
      auto r = Resolve("", s);
      // Plain style is kept for text that resolves to a string again; "true" would come back as a
      // bool and so gets quotes.
      plainOk = r.ok() && r->tag == kStrTag && !IsBase60Float(s);
      // A plain "<<" key reads back as a merge, not as the text.
      if (isKey && s == "<<") plainOk = false;
    }
    const std::string& text = *written;
    yaml_scalar_style_t style;
    // A line break decides before plainOk is looked at. The style is a request: libyaml falls back
    // to a quoted form where the chosen one cannot hold the text, as in a simple key.
    if (text.find('\n') != std::string::npos) style = YAML_LITERAL_SCALAR_STYLE;
    else if (plainOk) style = YAML_PLAIN_SCALAR_STYLE;
    else style = YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    Scalar(text, tag, style);
  }

  void Node(const Value& v, int depth, bool isKey = false) {
    // The root has depth 0, so depth 10000 still passes and 10001 fails. Marshalers count as a
    // level too, which also ends one that keeps returning another marshaler.
    if (depth > 10000) throw EmitFailure{"yaml: value nested too deeply to write"};
    switch (v.kind()) {
      case Value::Kind::Null: Scalar("null", "", YAML_PLAIN_SCALAR_STYLE); return;
      case Value::Kind::Bool: Scalar(v.AsBool() ? "true" : "false", "", YAML_PLAIN_SCALAR_STYLE); return;
      case Value::Kind::Int: Scalar(std::to_string(v.AsInt()), "", YAML_PLAIN_SCALAR_STYLE); return;
      case Value::Kind::Uint: Scalar(std::to_string(v.AsUint()), "", YAML_PLAIN_SCALAR_STYLE); return;
      case Value::Kind::Float: {
        double f = v.AsFloat();
        std::string s = std::isnan(f) ? ".nan" : std::isinf(f) ? (f > 0 ? ".inf" : "-.inf") : FormatFloatG(f);
        Scalar(s, "", YAML_PLAIN_SCALAR_STYLE);
        return;
      }
      case Value::Kind::String: Text(v.AsString(), isKey); return;
      case Value::Kind::List: {
        yaml_event_t ev;
        yaml_sequence_start_event_initialize(&ev, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
        Emit(ev);
        for (const Value& e : v.AsList()) Node(e, depth + 1);
        yaml_sequence_end_event_initialize(&ev);
        Emit(ev);
        return;
      }
      case Value::Kind::Map: {
        yaml_event_t ev;
        yaml_mapping_start_event_initialize(&ev, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
        Emit(ev);
        // libyaml pairs the events inside a mapping by position, so each key must be emitted
        // directly before its value.
        for (const Map::Entry* e : v.AsMap().Ordered()) {
          Node(e->first, depth + 1, /*isKey=*/true);
          Node(e->second, depth + 1);
        }
        yaml_mapping_end_event_initialize(&ev);
        Emit(ev);
        return;
      }
      case Value::Kind::Marshaler: {
        auto r = v.AsMarshaler().MarshalYAML();
        if (!r.ok()) throw EmitFailure{r.error().message};
        Node(*r, depth + 1);
        return;
      }
    }
  }

  yaml_emitter_t e_;
  std::string out_;
};

}  // namespace libyaml_detail

// What libyaml writes for v, or the error the writer reports.
inline base::Result<std::string> LibyamlMarshal(const Value& v) {
  // Unwinding destroys the emitter before the handler runs, so libyaml's memory is released on
  // failure as well.
  try {
    libyaml_detail::LibyamlEmitter e;
    return e.Document(v);
  } catch (const libyaml_detail::EmitFailure& f) {
    return base::Error{f.message};
  }
}

// A record that hands its fields to the writer itself, each in the way
// named; its MarshalYAML gives the same record as a value, which is what the
// reference writes.
class Handed : public RecordMarshaler {
 public:
  enum class How { Field, Text, Texts, Values };
  // how selects the member that is read: texts for Texts, value for the rest. The other can stay
  // at its default.
  struct Item {
    std::string key;
    How how;
    Value value;                     // Field, Text (a text), Values (a list)
    std::vector<std::string> texts;  // Texts
  };
  explicit Handed(std::vector<Item> items, bool declines = false) : items_(std::move(items)), declines_(declines) {}

  base::Result<Value> MarshalYAML() const override {
    Map r = Map::Record();
    for (const Item& p : items_) {
      if (p.how == How::Texts) r.Append(Value(p.key), Value(List(p.texts.begin(), p.texts.end())));
      else r.Append(Value(p.key), p.value);
    }
    return Value(std::move(r));
  }
  bool WriteRecord(RecordWriter& w) const override {
    // Declines before the first call on w, so no part of the record has been written when false is
    // returned.
    if (declines_) return false;
    for (const Item& p : items_) {
      switch (p.how) {
        case How::Field: w.Field(p.key, p.value); break;
        case How::Text: w.Text(p.key, p.value.AsString()); break;
        case How::Texts: w.Texts(p.key, p.texts); break;
        case How::Values: w.Values(p.key, p.value.AsList()); break;
      }
    }
    return true;
  }

 private:
  std::vector<Item> items_;
  bool declines_;
};

}  // namespace quorvel::platform::yaml::testing
