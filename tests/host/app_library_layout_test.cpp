#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vantora::test {
namespace {

// The functions of a shared library's symbol table, by name: address and size.
struct Function {
  quint64 address = 0;
  quint64 size = 0;
};

struct LibraryFunctions {
  QHash<QByteArray, Function> byName;
  quint64 textStart = 0;
  quint64 textSize = 0;
};

std::optional<QByteArray> readAt(QFile& file, quint64 offset, quint64 size) {
  if (!file.seek(qint64(offset))) return std::nullopt;
  QByteArray bytes = file.read(qint64(size));
  if (quint64(bytes.size()) != size) return std::nullopt;
  return bytes;
}

std::optional<LibraryFunctions> functionsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto header = readAt(file, 0, sizeof(Elf64_Ehdr));
  if (!header || std::memcmp(header->constData(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  Elf64_Ehdr elf;
  std::memcpy(&elf, header->constData(), sizeof elf);
  if (elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr)) return std::nullopt;
  const auto table = readAt(file, elf.e_shoff, quint64(elf.e_shnum) * sizeof(Elf64_Shdr));
  if (!table) return std::nullopt;
  std::vector<Elf64_Shdr> sections(elf.e_shnum);
  std::memcpy(sections.data(), table->constData(), table->size());
  if (elf.e_shstrndx >= sections.size()) return std::nullopt;
  const auto names = readAt(file, sections[elf.e_shstrndx].sh_offset, sections[elf.e_shstrndx].sh_size);
  if (!names) return std::nullopt;

  LibraryFunctions out;
  const Elf64_Shdr* symtab = nullptr;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name < quint64(names->size()) && std::strcmp(names->constData() + s.sh_name, ".text") == 0) {
      out.textStart = s.sh_addr;
      out.textSize = s.sh_size;
    }
    if (s.sh_type == SHT_SYMTAB) symtab = &s;
  }
  if (!symtab || symtab->sh_link >= sections.size() || symtab->sh_entsize != sizeof(Elf64_Sym)) return std::nullopt;
  const auto symbols = readAt(file, symtab->sh_offset, symtab->sh_size);
  const auto strings = readAt(file, sections[symtab->sh_link].sh_offset, sections[symtab->sh_link].sh_size);
  if (!symbols || !strings) return std::nullopt;
  for (qsizetype at = 0; at + qsizetype(sizeof(Elf64_Sym)) <= symbols->size(); at += sizeof(Elf64_Sym)) {
    Elf64_Sym sym;
    std::memcpy(&sym, symbols->constData() + at, sizeof sym);
    if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_size == 0 || sym.st_name >= quint64(strings->size())) continue;
    const QByteArray name(strings->constData() + sym.st_name);
    if (!out.byName.contains(name)) out.byName.insert(name, {sym.st_value, sym.st_size});
  }
  return out;
}

// The program's app.so is linked with the functions a start runs (cmake/app_start_order.txt, written by
// scripts/start-order) side by side at the head of its code: spread through 10 MB, they faulted in about
// 6 MB of it before the sign-in screen. The list must also still name the code: renamed or removed
// functions leave it stale, and it is written again.
TEST(HostApplicationLibrary, KeepsTheStartsFunctionsTogetherAtTheHeadOfItsCode) {
#ifndef VANTORA_START_ORDER
  GTEST_SKIP() << "app.so is not linked with the start's order here (no lld)";
#else
  QFile listFile(QStringLiteral(VANTORA_START_ORDER));
  ASSERT_TRUE(listFile.open(QIODevice::ReadOnly)) << VANTORA_START_ORDER;
  QSet<QByteArray> listed;
  for (const QByteArray& line : listFile.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) listed.insert(line.trimmed());
  ASSERT_GT(listed.size(), 100);

  const auto library = functionsOf(QStringLiteral(VANTORA_DATA_FOLDER "/app.so"));
  ASSERT_TRUE(library.has_value()) << "cannot read the symbol table of app.so";
  ASSERT_GT(library->textSize, 0u);

  quint64 lowest = ~quint64(0), highest = 0, total = 0;
  int found = 0;
  for (const QByteArray& name : listed) {
    const auto it = library->byName.constFind(name);
    if (it == library->byName.constEnd()) continue;
    ++found;
    if (it->address < library->textStart || it->address >= library->textStart + library->textSize) continue;
    lowest = std::min(lowest, it->address);
    highest = std::max(highest, it->address + it->size);
    total += it->size;
  }
  EXPECT_GE(found * 10, int(listed.size()) * 9)
      << found << " of " << listed.size() << " listed functions are in app.so: run scripts/start-order";
  ASSERT_GT(total, 0u);
  // Side by side: the span they take is hardly more than their own size, and it starts the code.
  EXPECT_LE(highest - lowest, total + total / 2) << "span " << (highest - lowest) << " for " << total << " bytes";
  EXPECT_LT(lowest - library->textStart, 4096u);
#endif
}

}  // namespace
}  // namespace vantora::test
