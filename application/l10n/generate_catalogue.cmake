# Generates the message catalogue (AppLocalizations and its Thai, English and Myanmar classes) from the
# one message table. Run as: cmake -DTABLE=messages.tsv -DOUTPUT_DIR=<dir> -P generate_catalogue.cmake
#
# Table: tab-separated columns key, en, th, my; lines starting with "#" and blank lines are ignored.
# - key: lowerCamel message name; the getter is "txt" + the key with its first letter upper-cased.
# - en "=th": a Thai-only text, shown in Thai in every language.
# - my empty: the Myanmar catalogue gives the English text.
# - "{name}" placeholders make a function taking the named texts, in the order they first appear in en.
# - "\n" in a text is a line break. No other backslash sequences.
cmake_minimum_required(VERSION 3.25)

if(NOT TABLE OR NOT OUTPUT_DIR)
  message(FATAL_ERROR "usage: cmake -DTABLE=<messages.tsv> -DOUTPUT_DIR=<dir> -P generate_catalogue.cmake")
endif()

file(READ "${TABLE}" content)
# CMake lists split on ";" and do not split inside brackets: shield those characters first.
string(REPLACE "\r" "" content "${content}")
string(REPLACE ";" "@SEMI@" content "${content}")
string(REPLACE "[" "@LBR@" content "${content}")
string(REPLACE "]" "@RBR@" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

# C++ string literal body of a table text.
function(cpp_literal text out)
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LBR@" "[" text "${text}")
  string(REPLACE "@RBR@" "]" text "${text}")
  string(REPLACE "\\n" "@NL@" text "${text}")
  if(text MATCHES "\\\\")
    message(FATAL_ERROR "${TABLE}:${line_no}: only \\n may follow a backslash")
  endif()
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "@NL@" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Placeholder names of a text, in order of first appearance.
function(placeholders text out)
  string(REGEX MATCHALL "{[A-Za-z_][A-Za-z0-9_]*}" found "${text}")
  set(names)
  foreach(p IN LISTS found)
    string(REGEX REPLACE "^{(.*)}$" "\\1" n "${p}")
    if(NOT n IN_LIST names)
      list(APPEND names "${n}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The body of a getter or function returning the text with its placeholders filled in.
function(return_expression text out)
  set(parts)
  set(rest "${text}")
  set(expr "")
  while(TRUE)
    string(REGEX MATCH "{[A-Za-z_][A-Za-z0-9_]*}" p "${rest}")
    if(p STREQUAL "")
      break()
    endif()
    string(FIND "${rest}" "${p}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(LENGTH "${p}" plen)
    math(EXPR after "${at} + ${plen}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    string(REGEX REPLACE "^{(.*)}$" "\\1" n "${p}")
    if(NOT before STREQUAL "")
      cpp_literal("${before}" lit)
      string(APPEND expr "QStringLiteral(\"${lit}\") + ")
    endif()
    string(APPEND expr "${n} + ")
  endwhile()
  if(NOT rest STREQUAL "")
    cpp_literal("${rest}" lit)
    string(APPEND expr "QStringLiteral(\"${lit}\")")
  elseif(expr STREQUAL "")
    set(expr "QString()")
  else()
    string(REGEX REPLACE " \\+ $" "" expr "${expr}")
  endif()
  set(${out} "${expr}" PARENT_SCOPE)
endfunction()

set(props "")
set(decls "")
set(th_defs "")
set(en_defs "")
set(my_defs "")
set(th_decls "")
set(en_decls "")
set(my_decls "")
set(keys)
set(line_no 0)
set(header_seen FALSE)
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  if(count LESS 3 OR count GREATER 4)
    message(FATAL_ERROR "${TABLE}:${line_no}: expected key, en, th and my separated by tabs")
  endif()
  list(GET fields 0 key)
  list(GET fields 1 en)
  list(GET fields 2 th)
  set(my "")
  if(count EQUAL 4)
    list(GET fields 3 my)
  endif()
  if(NOT header_seen)
    if(NOT key STREQUAL "key" OR NOT en STREQUAL "en" OR NOT th STREQUAL "th" OR NOT my STREQUAL "my")
      message(FATAL_ERROR "${TABLE}:${line_no}: the first row must be the header key, en, th, my")
    endif()
    set(header_seen TRUE)
    continue()
  endif()
  if(NOT key MATCHES "^[a-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "${TABLE}:${line_no}: key \"${key}\" is not a lowerCamel name")
  endif()
  if(key IN_LIST keys)
    message(FATAL_ERROR "${TABLE}:${line_no}: key \"${key}\" appears twice")
  endif()
  list(APPEND keys "${key}")
  if(th STREQUAL "" OR en STREQUAL "")
    message(FATAL_ERROR "${TABLE}:${line_no}: \"${key}\" needs a Thai and an English text")
  endif()
  if(en STREQUAL "=th")
    set(en "${th}")
  endif()

  string(SUBSTRING "${key}" 0 1 first)
  string(SUBSTRING "${key}" 1 -1 tail)
  string(TOUPPER "${first}" first)
  set(getter "txt${first}${tail}")

  placeholders("${en}" args)
  foreach(lang th my)
    if(NOT "${${lang}}" STREQUAL "")
      placeholders("${${lang}}" other)
      set(a "${args}")
      set(b "${other}")
      list(SORT a)
      list(SORT b)
      if(NOT a STREQUAL b)
        message(FATAL_ERROR "${TABLE}:${line_no}: \"${key}\" has other placeholders in ${lang} than in en")
      endif()
    endif()
  endforeach()

  if(args STREQUAL "")
    set(signature "${getter}() const")
    string(APPEND props "  Q_PROPERTY(QString ${getter} READ ${getter} CONSTANT)\n")
    string(APPEND decls "  virtual QString ${signature} = 0;\n")
  else()
    set(params "")
    foreach(a IN LISTS args)
      string(APPEND params "const QString& ${a}, ")
    endforeach()
    string(REGEX REPLACE ", $" "" params "${params}")
    set(signature "${getter}(${params}) const")
    string(APPEND decls "  Q_INVOKABLE virtual QString ${signature} = 0;\n")
  endif()
  foreach(lang th en my)
    if("${${lang}}" STREQUAL "")
      continue()  # Myanmar without a text: the English class's text stays
    endif()
    return_expression("${${lang}}" expr)
    string(APPEND ${lang}_decls "  QString ${signature} override;\n")
    set(cls "AppLocalizationsTh")
    if(lang STREQUAL "en")
      set(cls "AppLocalizationsEn")
    elseif(lang STREQUAL "my")
      set(cls "AppLocalizationsMy")
    endif()
    string(REPLACE "${getter}(" "${cls}::${getter}(" qualified "${signature}")
    string(APPEND ${lang}_defs "QString ${qualified} { return ${expr}; }\n")
  endforeach()
endforeach()
if(NOT header_seen)
  message(FATAL_ERROR "${TABLE}: no header row")
endif()
list(LENGTH keys message_count)

set(note "// Generated from l10n/messages.tsv by l10n/generate_catalogue.cmake. Do not edit: edit the table.")

set(h "#pragma once
${note}
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

// The message catalogue: one getter per message, one function per message with placeholders. The
// object's class (Thai, English or Myanmar) decides the texts; it holds no state.
class AppLocalizations : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE(\"a catalogue comes from Localizations.local\")
  Q_PROPERTY(QString localeName READ localeName CONSTANT)
${props}
 public:
  static constexpr int messageCount = ${message_count};

  // \"th\", \"en\" or \"my\".
  virtual QString localeName() const = 0;

${decls}
 protected:
  AppLocalizations() = default;
};

// The catalogue of a locale, compared on the language code only: en, my or th. Any other locale throws
// std::invalid_argument (\"AppLocalizations.delegate failed to load unsupported locale ...\").
const AppLocalizations& lookupAppLocalizations(const QLocale& locale);
const AppLocalizations& lookupAppLocalizations(const QString& languageCode);

}  // namespace vantora
")

set(cpp "${note}
#include \"l10n/app_localizations.h\"

#include <stdexcept>

namespace vantora {
namespace {

class AppLocalizationsTh final : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral(\"th\"); }
${th_decls}};

class AppLocalizationsEn : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral(\"en\"); }
${en_decls}};

// Myanmar: messages without a Myanmar text keep the English one.
class AppLocalizationsMy final : public AppLocalizationsEn {
 public:
  QString localeName() const override { return QStringLiteral(\"my\"); }
${my_decls}};

${th_defs}
${en_defs}
${my_defs}
}  // namespace

const AppLocalizations& lookupAppLocalizations(const QString& languageCode) {
  // Stateless objects: one of each serves every reader.
  static const AppLocalizationsTh th;
  static const AppLocalizationsEn en;
  static const AppLocalizationsMy my;
  if (languageCode == QLatin1String(\"en\")) return en;
  if (languageCode == QLatin1String(\"my\")) return my;
  if (languageCode == QLatin1String(\"th\")) return th;
  throw std::invalid_argument(
      (QStringLiteral(\"AppLocalizations.delegate failed to load unsupported locale \\\"\") + languageCode +
       QStringLiteral(\"\\\". This is likely an issue with the localisation generator.\"))
          .toStdString());
}

const AppLocalizations& lookupAppLocalizations(const QLocale& locale) {
  return lookupAppLocalizations(QLocale::languageToCode(locale.language()));
}

}  // namespace vantora
")

file(MAKE_DIRECTORY "${OUTPUT_DIR}/l10n")
file(WRITE "${OUTPUT_DIR}/l10n/app_localizations.h.tmp" "${h}")
file(WRITE "${OUTPUT_DIR}/l10n/app_localizations.cpp.tmp" "${cpp}")
file(COPY_FILE "${OUTPUT_DIR}/l10n/app_localizations.h.tmp" "${OUTPUT_DIR}/l10n/app_localizations.h" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUTPUT_DIR}/l10n/app_localizations.cpp.tmp" "${OUTPUT_DIR}/l10n/app_localizations.cpp" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_DIR}/l10n/app_localizations.h.tmp" "${OUTPUT_DIR}/l10n/app_localizations.cpp.tmp")
