// What the generators may place in generated sources, and how: one rule for
// every kind of value a design or an option puts into Go or Scala code or
// into a path. A design *text* (a description, a message, a route) is
// always escaped for the literal it lands in. A design *name* is written as
// an identifier where it is one, in a form that is one where the language
// offers such a form (a Go form, Scala backquotes), and refused where it
// cannot form what it must (a type or package name, a file name). Refusals
// happen before a generator hands over its first file (the Go generators
// check before the output folder is even made), so a refused request writes
// nothing.
//
// Every check takes what the value is ("領域模型名称(modelName, --mn)",
// "schema名称") so that the error names the option or design element, the
// kind it was meant to form, and the value itself.
//
// The roads a design or option value takes into Go output, each with its
// one rule:
//
//   road                                   rule                              function
//   identifier only its file uses          mapped: as written where it is    GoIdentifier,
//     (receiver, local, parameter)           one, else its Go form           GoIdentifierStart
//   exported identifier other files use    refused unless the upper camel-   CheckGoExportedName
//     (type, method, struct field)           case form starts with an
//                                            upper-case letter
//   package clause or qualifier            mapped                            GoPackageName
//   "..." literal: texts, map keys, test   escaped                           GoStringLiteral
//     bodies, route paths, SQL statements
//   struct tag value                       escaped for the tag's "..."; a    golang::AttributeTags
//                                            tag that no back-quoted literal
//                                            can hold becomes a "..." one
//   SQL table or column name               refused unless a plain SQL        CheckSqlIdentifier,
//                                            identifier; quoted where        SqlIdentifier
//                                            PostgreSQL reserves the word
//   module path (the project repository)   refused unless a Go module path   CheckGoModulePath
//   import path below it, package folder   refused unless Go path elements   CheckGoImportPath
//   Go source file name                    refused unless a file name the    CheckGoFileName
//                                            Go tool builds as it is
//   other file or folder name              refused unless a file name        CheckFileName,
//                                                                            CheckFolderPath
//   word of a generated script             refused unless a plain word       CheckScriptWord
//   text on a line of a generated script   refused with a control character  CheckLineText
//   comment text                           characters no Go source holds     golang::GoComment
//                                            dropped
//
// A name that reaches several roads takes every rule: a schema name is a
// file name, an exported type and, with a database, a table name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::codegen::policy {

// The error for a value that cannot form a kind of thing: what, then
// "不能用作" and the kind, then the value as a quoted Go string (so that a
// line break or quote in it stays visible).
platform::base::Error Refusal(std::string_view what, std::string_view kind, std::string_view value);

// The error for an element that lacks what the generated code needs of it:
// what, then "缺少" and the kind, then the missing value quoted as above.
platform::base::Error Missing(std::string_view what, std::string_view kind, std::string_view value);

// ---- file and folder names ----------------------------------------------

// One name of a file or folder: not empty, not "." or "..", at most 255
// bytes, without "/", "\\", white space, quotes, backquotes, control
// characters or any other character Windows refuses in a file name
// ("<", ">", ":", "|", "?", "*"), and no Windows device name (CON, NUL,
// COM1, ... in any case, whatever extension follows).
bool IsFileName(std::string_view name);
platform::base::Status CheckFileName(std::string_view what, std::string_view name);

// A relative folder path of such names joined with "/"; empty when
// allowEmpty. A leading or doubled "/" makes an empty name and is refused.
platform::base::Status CheckFolderPath(std::string_view what, std::string_view path, bool allowEmpty = true);

// ---- Go -----------------------------------------------------------------

// ASCII letters, digits and "_", not starting with a digit.
bool IsGoIdentifier(std::string_view s);

// A design name where Go needs an identifier that only the generated file
// uses (a receiver, a local, a parameter): the name itself when it is an
// identifier and no reserved word (golang::ReservedGo: a keyword, a
// predeclared name or a package the generated code imports), else its Go
// form (Goify), with "_" before a leading digit; a built-in the generated
// code calls beside it (golang::IsCalledBuiltin) gets "_" after it.
std::string GoIdentifier(std::string_view name);

// The start of an identifier that a suffix completes (a name followed by
// "Service", "Id", ...): the name itself where it is an identifier, a
// keyword included, since the suffix makes it none; else GoIdentifier.
std::string GoIdentifierStart(std::string_view name);

// A package clause name or qualifier from a folder name: the name where it
// is an identifier and no keyword; otherwise every other character becomes
// "_", a leading digit gets "_" before it, and a keyword "_" after it.
std::string GoPackageName(std::string_view name);

// A double-quoted Go string literal of any text.
std::string GoStringLiteral(std::string_view text);

// A name the generated code declares and other files refer to (a type, an
// exported method, a struct field): refused unless form, the Go spelling
// the generator derived from the design name, is an identifier that Go
// exports, one that starts with an upper-case letter. A name whose first
// letter has no upper case (most CJK scripts), one that starts with a digit
// and one that camel case reduces to nothing are refused.
bool IsGoExportedName(std::string_view form);
platform::base::Status CheckGoExportedName(std::string_view what, std::string_view designName, std::string_view form);

// One element of a Go module or import path: ASCII letters, digits and
// "-", ".", "_", "~"; not empty, at most 255 bytes (it is a folder's name
// too), and not starting or ending with a dot.
bool IsGoPathElement(std::string_view element);

// A Go module path: elements joined with "/", none empty. The project's
// repository starts every import path of the generated project.
bool IsGoModulePath(std::string_view path);
platform::base::Status CheckGoModulePath(std::string_view what, std::string_view path);

// Folders below the project's repository that hold Go packages, joined
// with "/": each a Go path element.
platform::base::Status CheckGoImportPath(std::string_view what, std::string_view path);

// The name of a Go source, before ".go" (or "_test.go"), from a design
// name: a file name of at most kMaxGoFileStem bytes, leaving room for the
// longest affix a generator writes around it, that the Go tool builds on
// every system: starting with an ASCII letter or digit or a character
// beyond ASCII (it ignores names starting with "_" or "." and refuses those
// starting with other ASCII characters), and, before its first ".", not
// ending in "_test" or an operating system or architecture after "_"
// (built only in tests, or only there). The refusal of such an ending says
// so: "<what>不能用作文件名(只会在arm上编译): ..." or
// "<what>不能用作文件名(只会在测试时编译): ...".
inline constexpr size_t kMaxGoFileStem = 200;
bool IsGoFileName(std::string_view stem);
platform::base::Status CheckGoFileName(std::string_view what, std::string_view designName, std::string_view stem);

// ---- SQL ----------------------------------------------------------------

// A table or column name SQL reads as written, without quotes: a letter or
// "_" first, then letters, ASCII digits and "_". Letters are Unicode
// letters.
bool IsSqlIdentifier(std::string_view s);
// sqlName is the name the generator derived from designName.
platform::base::Status CheckSqlIdentifier(std::string_view what, std::string_view designName, std::string_view sqlName);

// The words PostgreSQL reserves where a table or column name stands: its
// reserved keywords and those it keeps for function and type names (in
// its own keyword list, catcode R and T). The other keywords may stand
// there bare.
std::span<const std::string_view> PostgresReservedWords();
// A table or column name (an IsSqlIdentifier) as PostgreSQL reads it as
// that name: bare, or double-quoted where it is a reserved word in any
// case ("from" gives "\"from\""), which bare would be SQL syntax instead
// ("user" even reads as the current user's name).
std::string SqlIdentifier(std::string_view name);

// ---- scripts ------------------------------------------------------------

// A word that a shell script, a Dockerfile and a YAML value each read as
// the one plain word it is: a letter or digit first, then letters, digits
// and "-", ".", "_", "+".
bool IsScriptWord(std::string_view s);
platform::base::Status CheckScriptWord(std::string_view what, std::string_view value);

// A text that a generated file holds on one line of its own making (the
// maintainer of a Dockerfile): valid UTF-8 without control characters,
// which would end the line and start an instruction of the text's own.
bool IsLineText(std::string_view s);
platform::base::Status CheckLineText(std::string_view what, std::string_view value);

// ---- Scala --------------------------------------------------------------

bool IsScalaKeyword(std::string_view s);

// An identifier Scala reads as written: a letter or "_" first, then letters,
// digits and "_", and no keyword. Letters are Unicode letters.
bool IsScalaPlainIdentifier(std::string_view s);

// Whether name can stand in backquotes: not empty, and without backquotes,
// double quotes, backslashes or control characters.
bool IsScalaBackquotable(std::string_view name);

// name as a Scala identifier: as written when plain, else in backquotes.
// Only for names that IsScalaBackquotable accepts.
std::string ScalaIdentifier(std::string_view name);

// A plain identifier to bind in a pattern, where backquotes would mean
// "compare with" instead: the name with its first letter lower-cased when
// that is plain; otherwise its lower camel-case form ("order-item" gives
// orderItem), with "_" after a keyword and before a leading digit.
std::string ScalaBinder(std::string_view name);

// A design name written as a Scala field, parameter or value.
platform::base::Status CheckScalaName(std::string_view what, std::string_view name);
// A design name whose first-upper form names a Scala class, object or
// trait: form must be a plain identifier.
platform::base::Status CheckScalaTypeName(std::string_view what, std::string_view designName, std::string_view form);
// A name that generated Scala files use unqualified as a type, an object or
// a value where the design's own type names are in scope too: Scala's and
// Java's types, the names of the libraries the files import with
// wildcards or by name, and the types the generated files declare for
// themselves. A design type of that name would shadow it or make it
// ambiguous.
bool IsScalaNameInUse(std::string_view s);
// A design name whose first-upper form names a class or object that other
// generated files see unqualified (a schema's value object or entity, the
// domain object): form must be a plain identifier and no name in use.
platform::base::Status CheckScalaDesignTypeName(std::string_view what, std::string_view designName,
                                                std::string_view form);
// A package path of plain identifiers joined with "." from an option
// written with "/" between segments (or a single segment).
platform::base::Status CheckScalaPackagePath(std::string_view what, std::string_view path, bool allowEmpty = true);

// The inside of a Scala string literal "..." holding text: quotes,
// backslashes and control characters escaped.
std::string ScalaStringText(std::string_view text);
// The same for an s"..." literal: "$" doubled too, and a quote written as
// ${"\""}, since older compilers read \" as the end of an interpolated text.
std::string ScalaInterpolatedText(std::string_view text);

// Section functions for Scala templates, so that every place that writes a
// name or text says which rule it follows:
//   scalaName a b ...    ScalaIdentifier of the joined arguments
//   scalaBinder a b ...  ScalaBinder of the joined arguments
//   scalaText t          ScalaStringText
//   scalaSText t         ScalaInterpolatedText
platform::tmpl::FuncMap ScalaTemplateFuncs();

}  // namespace quorvel::codegen::policy
