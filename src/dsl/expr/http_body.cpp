/*
 * Works out which type describes the HTTP body of a request, a response or an error response. A
 * declared body takes precedence over the method's payload or result; from an object payload or
 * result, the children that travel elsewhere are taken out first. The outcome is named by concat,
 * and the types nested in it get a suffix through appendSuffix. Renaming happens in place, so the
 * builders copy before they rename. A body with nothing in it is expressed as an attribute of the
 * shared Empty type.
 */
#include <utf8proc.h>

#include <set>
#include <vector>

#include "dsl/expr/arena.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/http.h"
#include "dsl/expr/schema.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace gostr = ::quorvel::platform::gostr;

namespace {

// Lower-case letters of Latin-1, the test applied to the first byte of a
// name.
bool IsLatin1Lower(unsigned char c) {
  // The gap at 0xF7 is the division sign, which is no letter. The caller passes the first byte of
  // a UTF-8 name, not a code point, so é (lead byte 0xC3) tests false and 中 (lead byte 0xE4) tests
  // true.
  return (c >= 'a' && c <= 'z') || c == 0xB5 || (c >= 0xDF && c <= 0xF6) || c >= 0xF8;
}

bool IsUnicodeSpace(int32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

// Word boundaries of title casing: letters, digits and "_" continue a word.
bool IsSeparator(int32_t r) {
  if (r <= 0x7F) {
    return !((r >= '0' && r <= '9') || (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || r == '_');
  }
  // Beyond ASCII only spaces separate words: a dash such as U+2014 continues a word, while the
  // ASCII "-" above ends one.
  switch (utf8proc_category(r)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
      return false;
    default:
      return IsUnicodeSpace(r);
  }
}

// Title case of one rune, as of Unicode 13: the library may know newer
// mappings (and maps ß to ẞ), which would change generated names.
int32_t ToTitle(int32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - 32 : r;
  switch (r) {
    case 0xDF: case 0x2C5F: case 0xA7C1: case 0xA7D1: case 0xA7D7: case 0xA7D9:
      return r;
    default:
      break;
  }
  if (r >= 0x10597 && r <= 0x105BC) return r;
  return utf8proc_totitle(r);
}

void AppendRune(std::string& out, int32_t r) {
  // Four bytes are the longest UTF-8 encoding of a rune.
  utf8proc_uint8_t buf[4];
  utf8proc_ssize_t n = utf8proc_encode_char(r, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Upper-cases the first letter of every word, keeping the other letters.
// Invalid UTF-8 bytes become U+FFFD.
std::string TitleCase(const std::string& s) {
  std::string out;
  // Starting from a space makes the first rune count as the start of a word.
  int32_t prev = ' ';
  size_t i = 0;
  while (i < s.size()) {
    utf8proc_int32_t r;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                          static_cast<utf8proc_ssize_t>(s.size() - i), &r);
    // A decoding error consumes a single byte, so the loop still advances and decoding resumes at
    // the next byte.
    if (n <= 0) {
      r = 0xFFFD;
      n = 1;
    }
    i += static_cast<size_t>(n);
    int32_t mapped = r;
    // The rune before decides, so "foo bar" becomes "Foo Bar" but "foo_bar" becomes "Foo_bar", as
    // "_" is no separator.
    if (IsSeparator(prev)) mapped = ToTitle(r);
    AppendRune(out, mapped);
    prev = r;
  }
  return out;
}

std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The attribute is new on each call, but its type is the one shared Empty object, which other code
// recognises by comparing pointers. Changing the type itself would therefore affect all its users.
AttributeExpr* EmptyAttribute() { return New<AttributeExpr>(Empty()); }

bool HasNoChild(const MappedAttributeExpr* ma) { return ma == nullptr || ma->Obj()->empty(); }

// Schema levels of the renaming under way on this thread.
thread_local int suffixDepth = 0;

// Walks the type depth first and renames the custom types it meets in place. seen carries the IDs
// of types already renamed, so a type reached by two paths gets the suffix once.
void AppendSuffix(DataType* dt, std::string_view suffix, std::set<std::string>& seen) {
  if (dt == nullptr) return;
  if (auto* ut = TypeAs<CustomType>(dt)) {
    if (seen.count(ut->ID())) return;
    WalkLevel level(suffixDepth, ut);
    ut->Rename(ut->Name() + std::string(suffix));
    // The ID is read after the rename, because that is the one the type shows when it is met
    // again. Recording it before descending ends the walk for a type that contains itself.
    seen.insert(ut->ID());
    if (ut->Attribute()) AppendSuffix(ut->Attribute()->Type, suffix, seen);
    return;
  }
  if (auto* o = TypeAs<Object>(dt)) {
    for (const auto& nat : *o) {
      if (nat.Attribute) AppendSuffix(nat.Attribute->Type, suffix, seen);
    }
    return;
  }
  if (auto* m = TypeAs<Map>(dt)) {
    if (m->KeyType) AppendSuffix(m->KeyType->Type, suffix, seen);
    if (m->ElemType) AppendSuffix(m->ElemType->Type, suffix, seen);
    return;
  }
  if (auto* a = TypeAs<Array>(dt)) {
    if (a->ElemType) AppendSuffix(a->ElemType->Type, suffix, seen);
  }
}

}  // namespace

// Joins the parts in the style of the first one. {"list", "Request", "Body"} gives
// "ListRequestBody", {"list_items", "Request", "Body"} gives "list_items_request_body", and
// {"List_items", "Request", "Body"} gives "List_items_Request_Body". A single part is returned
// unchanged, even when empty; with several parts an empty first one is an error.
base::Result<std::string> concat(const std::vector<std::string>& parts) {
  if (parts.empty()) return std::string();
  if (parts.size() == 1) return parts[0];
  const std::string& first = parts[0];
  // The naming rules read the first byte; an empty name has none.
  if (first.empty()) return base::Error{"方法名为空, 无法生成HTTP请求或响应的类型名"};
  bool lower = IsLatin1Lower(static_cast<unsigned char>(first[0]));
  bool snake = first.find('_') != std::string::npos;
  std::string out;
  if (snake) {
    out = first;
    for (size_t i = 1; i < parts.size(); ++i) out += "_" + (lower ? AsciiLower(parts[i]) : TitleCase(parts[i]));
    return out;
  }
  out = TitleCase(first);
  for (size_t i = 1; i < parts.size(); ++i) out += TitleCase(parts[i]);
  return out;
}

// Each call starts with an empty seen set, so a second call on the same types appends the suffix
// again. Callers have to run it once per copy.
void appendSuffix(DataType* dt, std::string_view suffix) {
  std::set<std::string> seen;
  AppendSuffix(dt, suffix, seen);
}

// Gives a custom type the full name and only the types below it the suffix. Arrays, objects and
// maps have no name of their own, so there just the nested types change; a primitive is left as it
// is.
void renameType(AttributeExpr* att, std::string_view name, std::string_view suffix) {
  if (auto* ut = TypeAs<CustomType>(att->Type)) {
    ut->Rename(name);
    appendSuffix(ut->Attribute() ? ut->Attribute()->Type : nullptr, suffix);
    return;
  }
  if (TypeAs<Array>(att->Type) || TypeAs<Object>(att->Type) || TypeAs<Map>(att->Type)) {
    appendSuffix(att->Type, suffix);
  }
}

// Takes a child out of the object, the name maps, the required list and the user examples, so that
// none of them still mentions it. Examples of another kind than Val are left alone.
void removeAttribute(MappedAttributeExpr* attr, std::string_view name) {
  attr->Delete(name);
  AttributeExpr* a = attr->AttributeExpr;
  if (a->Validation != nullptr) a->Validation->RemoveRequired(name);
  for (ExampleExpr* ex : a->UserExamples) {
    if (ex == nullptr || ex->Value.type() != LooseValue::Type::Val) continue;
    LooseEntries* entries = ex->Value.MutableEntries();
    if (entries == nullptr) continue;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
      if (it->first.type() == LooseValue::Type::String && it->first.AsString() == name) {
        // Erasing ends the use of this iterator, so the loop must stop here; one entry per example
        // is removed.
        entries->erase(it);
        break;
      }
    }
  }
}

// Matches by attribute name, not by element name: a header stored as token with element name
// X-Token removes the child token from attr. A null sub removes nothing.
void removeAttributes(MappedAttributeExpr* attr, const MappedAttributeExpr* sub) {
  if (sub == nullptr) return;
  Object* o = AsObject(sub->AttributeExpr->Type);
  if (o == nullptr) throw base::InternalError("headers or parameters that are not an object");
  // The children are copied first, so deleting from attr cannot disturb the loop even if both
  // share one object.
  std::vector<NamedAttributeExpr> children(o->begin(), o->end());
  for (const auto& nat : children) removeAttribute(attr, nat.Name);
}

base::Result<AttributeExpr*> httpRequestBody(HTTPEndpointExpr* a) {
  std::string methodName = a->MethodExpr ? a->MethodExpr->Name : "";
  // The name is made before the body is looked at, so a missing method or an empty method name is
  // an error even where the body would turn out empty.
  auto name = concat({methodName, "Request", "Body"});
  if (!name.ok()) return name.error();
  const std::string suffix = "RequestBody";

  // A declared body is taken whole: children that also appear in headers or parameters are not
  // removed from it.
  if (a->Body != nullptr) {
    AttributeExpr* body = DupAttribute(a->Body);
    renameType(body, *name, suffix);
    return body;
  }

  AttributeExpr* payload = a->MethodExpr ? a->MethodExpr->Payload : nullptr;
  if (payload == nullptr) return EmptyAttribute();
  Object* po = AsObject(payload->Type);
  std::string userField, passField;
  if (po != nullptr) {
    for (const auto& nat : *po) {
      MetaExpr* m = nat.Attribute ? nat.Attribute->Meta : nullptr;
      if (m != nullptr) {
        // Only the first child with each key is taken for the credential; a later one with the
        // same key stays in the body.
        if (userField.empty() && m->count("security:username")) userField = nat.Name;
        if (passField.empty() && m->count("security:password")) passField = nat.Name;
      }
      if (!userField.empty() && !passField.empty()) break;
    }
  }
  bool bodyOnly = HasNoChild(a->Headers) && HasNoChild(a->Params);

  if (po != nullptr) {
    // m is changed only at its top level and then copied by Attribute().
    MappedAttributeExpr* m = NewMappedAttributeView(payload);
    // With a payload of id, token and name, a header token and a parameter id, only name is left
    // for the body.
    removeAttributes(m, a->Headers);
    removeAttributes(m, a->Params);
    if (!userField.empty()) removeAttribute(m, userField);
    if (!passField.empty()) removeAttribute(m, passField);
    if (m->Obj()->empty()) return EmptyAttribute();
    // Until here m holds the payload's own children. This deep copy has to come before
    // appendSuffix, which would otherwise rename the types of the payload itself.
    AttributeExpr* att = m->Attribute();
    auto* schema = New<SchemaExpr>(*name, att);
    appendSuffix(att->Type, suffix);
    auto* body = New<AttributeExpr>(schema);
    // The body attribute and the schema's attribute now share one validation object, so a change
    // made through one shows in the other.
    body->Validation = att->Validation;
    body->UserExamples = att->UserExamples;
    return body;
  }
  // A payload that is not an object cannot be divided, so it is either the whole body or, once
  // headers or parameters exist, no part of it.
  if (bodyOnly) {
    AttributeExpr* body = DupAttribute(payload);
    renameType(body, *name, suffix);
    return body;
  }
  return EmptyAttribute();
}

namespace {

// The first part of a response body's type name: the method's, with the
// status when the endpoint has more than one response.
std::string ResponseName(const HTTPEndpointExpr* a, const HTTPResponseExpr* resp) {
  std::string name = a->MethodExpr ? a->MethodExpr->Name : "";
  if (a->Responses.size() > 1) name += StatusText(resp->StatusCode);
  return name;
}

}  // namespace

base::Result<AttributeExpr*> httpResponseBody(HTTPEndpointExpr* a, HTTPResponseExpr* resp,
                                              AttributeExpr** sharedCopy) {
  return buildHTTPResponseBody(ResponseName(a, resp), a->MethodExpr ? a->MethodExpr->Result : nullptr, resp,
                               a->Service, sharedCopy);
}

// Reports the naming error httpResponseBody would give, without building or copying a body. It
// repeats the opening tests of buildHTTPResponseBody, so the two have to change together: a null
// or Empty result passes even with an empty name.
base::Status checkHTTPResponseBody(HTTPEndpointExpr* a, HTTPResponseExpr* resp) {
  AttributeExpr* att = a->MethodExpr ? a->MethodExpr->Result : nullptr;
  if (att == nullptr || att->Type == Empty()) return base::Ok();
  // The type name fails to be made only from an empty name.
  const std::string name = ResponseName(a, resp);
  if (!name.empty()) return base::Ok();
  auto n = concat({name, "Response", "Body"});
  if (!n.ok()) return n.error();
  return base::Ok();
}

// Tells whether Empty lies somewhere below t, or a result type around Empty is t or lies below it.
// An object with a child of type Empty gives true; Empty itself and null give false. The pending
// types are kept in a vector instead of on the call stack, so deep nesting costs no recursion.
bool reachesEmpty(DataType* t) {
  const DataType* empty = Empty();
  std::set<const CustomType*> seen;
  std::vector<DataType*> todo;
  // Below the top: Empty at the top makes no copy. Most children are
  // primitives, which hold nothing.
  auto push = [&](AttributeExpr* att) {
    if (att != nullptr && att->Type != nullptr && !TypeAs<Primitive>(att->Type)) todo.push_back(att->Type);
  };
  // A result type around Empty renames Empty when its copy is renamed.
  auto wrapsEmpty = [empty](DataType* dt) {
    auto* rt = TypeAs<ResultSchemaExpr>(dt);
    return rt != nullptr && rt->Schema == empty;
  };
  auto open = [&](DataType* dt) {
    if (auto* ut = TypeAs<CustomType>(dt)) {
      // A custom type is opened on its first visit only. Other types are not tracked, so the walk
      // ends only if each cycle passes through a custom type.
      if (seen.insert(ut).second) push(ut->Attribute());
    } else if (auto* o = TypeAs<Object>(dt)) {
      for (const auto& nat : *o) push(nat.Attribute);
    } else if (auto* m = TypeAs<Map>(dt)) {
      push(m->KeyType);
      push(m->ElemType);
    } else if (auto* arr = TypeAs<Array>(dt)) {
      push(arr->ElemType);
    }
  };
  if (t == nullptr || t == empty) return false;
  if (wrapsEmpty(t)) return true;
  open(t);
  while (!todo.empty()) {
    DataType* dt = todo.back();
    todo.pop_back();
    if (dt == empty || wrapsEmpty(dt)) return true;
    open(dt);
  }
  return false;
}

// The "_" joined in here makes concat choose the underscore style, whatever the method is called:
// "show" with error "not_found" gives "show_not_found_response_body". It also keeps the first part
// from being empty, so the naming cannot fail.
base::Result<AttributeExpr*> httpErrorResponseBody(HTTPEndpointExpr* a, HTTPErrorExpr* v) {
  std::string name = (a->MethodExpr ? a->MethodExpr->Name : "") + "_" + v->Name;
  return buildHTTPResponseBody(name, v->ErrorExpr ? v->ErrorExpr->Attribute : nullptr, v->Response, a->Service);
}

base::Result<AttributeExpr*> buildHTTPResponseBody(const std::string& name, AttributeExpr* att,
                                                   HTTPResponseExpr* resp, HTTPServiceExpr*,
                                                   AttributeExpr** sharedCopy) {
  // This comes before the naming and before the declared body: without a result the body is Empty,
  // whatever resp->Body holds, and an empty name does no harm.
  if (att == nullptr || att->Type == Empty()) return EmptyAttribute();
  auto n = concat({name, "Response", "Body"});
  if (!n.ok()) return n.error();

  if (resp->Body != nullptr) {
    Object* o = AsObject(resp->Body->Type);
    // Returned without copy or rename, so the caller holds the response's own attribute and should
    // not change it.
    if (o == nullptr) return resp->Body;
    if (o->empty()) return EmptyAttribute();
    AttributeExpr* body = DupAttribute(resp->Body);
    renameType(body, *n, "ResponseBody");
    return body;
  }
  if (AsObject(att->Type) != nullptr) {
    // Without headers to take out, the copy is the same for every response
    // that asks to share one: a copy made before is taken again.
    const bool shared = sharedCopy != nullptr && HasNoChild(resp->Headers);
    // The first response finds null in the slot and makes the copy. The slot does not record which
    // attribute it came from, so a caller may use one slot for one result attribute only.
    AttributeExpr* a = shared ? *sharedCopy : nullptr;
    if (a == nullptr) {
      // m is changed only at its top level and then copied by Attribute().
      MappedAttributeExpr* m = NewMappedAttributeView(att);
      removeAttributes(m, resp->Headers);
      if (m->Obj()->empty()) return EmptyAttribute();
      a = m->Attribute();
      // The suffix goes on when the copy is made, not when it is reused; otherwise a nested Item
      // would become ItemResponseBodyResponseBody for the second response.
      appendSuffix(a->Type, "ResponseBody");
      if (shared) *sharedCopy = a;
    }
    // The schema and its name are new for each response, even when the attribute inside is shared.
    auto* body = New<AttributeExpr>(New<SchemaExpr>(*n, a));
    body->Validation = a->Validation;
    body->Meta = att->Meta;
    return body;
  }
  if (HasNoChild(resp->Headers)) {
    AttributeExpr* body = DupAttribute(att);
    // The suffix here is "Response" and not "ResponseBody": for a result that is an array of Item,
    // the copied element type becomes ItemResponse.
    renameType(body, *n, "Response");
    return body;
  }
  return EmptyAttribute();
}

}  // namespace quorvel::dsl::expr
