/*
 * Packs a path, a template and its values into a File with one section; the template is only
 * stored here, not run.
 */
#include "maubrey/codegen/support/design_file.h"

#include <utility>

namespace quorvel::maubrey::codegen::support {

::quorvel::codegen::File DesignFile(std::string relativePath, std::string sectionName, std::string_view source,
                                    platform::tmpl::Map data) {
  ::quorvel::codegen::File file;
  file.RelativePath = std::move(relativePath);
  // Generators can return the same path on later runs, such as the service file with each added
  // method; without this flag those runs would replace its contents.
  file.SkipExist = true;
  ::quorvel::codegen::SectionTemplate section;
  section.Name = std::move(sectionName);
  section.Source = std::string(source);
  section.Data = std::move(data);
  file.SectionTemplates.push_back(std::move(section));
  return file;
}

}  // namespace quorvel::maubrey::codegen::support
