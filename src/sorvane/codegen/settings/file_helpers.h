// Small helpers shared by the skeleton's file builders.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "codegen/file.h"
#include "codegen/golang/comment.h"
#include "platform/tmpl/template.h"

namespace quorvel::sorvane::codegen::settings {

// A file that an existing file of the same path is never replaced by.
inline ::quorvel::codegen::File SkipExistFile(std::string relativePath,
                                             std::vector<::quorvel::codegen::SectionTemplate> sections) {
  ::quorvel::codegen::File f;
  f.SectionTemplates = std::move(sections);
  f.RelativePath = std::move(relativePath);
  f.SkipExist = true;
  return f;
}

// A section of a Go source (or of any file of the module): its comments are
// written with the Go rule, which leaves out what a Go source cannot hold.
inline ::quorvel::codegen::SectionTemplate Section(std::string name, std::string_view source,
                                                   platform::tmpl::Value data = {}) {
  ::quorvel::codegen::SectionTemplate s;
  s.Name = std::move(name);
  s.Source = std::string(source);
  s.FuncMap = ::quorvel::codegen::golang::GoTemplateFuncs();
  s.Data = std::move(data);
  return s;
}

inline platform::tmpl::Value DataMap(std::initializer_list<std::pair<const std::string, platform::tmpl::Value>> items) {
  return platform::tmpl::Value(platform::tmpl::Map(items));
}

}  // namespace quorvel::sorvane::codegen::settings
