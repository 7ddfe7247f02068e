#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace vantora::test {
namespace {

// The functions and data of a shared library's symbol table, by name (a local name may stand for several):
// address and size.
struct Symbol {
  quint64 address = 0;
  quint64 size = 0;
};

struct Section {
  quint64 start = 0;
  quint64 size = 0;
  bool holds(quint64 address) const { return address >= start && address < start + size; }
};

struct LibrarySymbols {
  QMultiHash<QByteArray, Symbol> byName;
  Section text;
  Section rodata;
};

std::optional<QByteArray> readAt(QFile& file, quint64 offset, quint64 size) {
  if (!file.seek(qint64(offset))) return std::nullopt;
  QByteArray bytes = file.read(qint64(size));
  if (quint64(bytes.size()) != size) return std::nullopt;
  return bytes;
}

std::optional<LibrarySymbols> symbolsOf(const QString& path) {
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

  LibrarySymbols out;
  const Elf64_Shdr* symtab = nullptr;
  for (const Elf64_Shdr& s : sections) {
    const char* name = s.sh_name < quint64(names->size()) ? names->constData() + s.sh_name : "";
    if (std::strcmp(name, ".text") == 0) out.text = {s.sh_addr, s.sh_size};
    if (std::strcmp(name, ".rodata") == 0) out.rodata = {s.sh_addr, s.sh_size};
    if (s.sh_type == SHT_SYMTAB) symtab = &s;
  }
  if (!symtab || symtab->sh_link >= sections.size() || symtab->sh_entsize != sizeof(Elf64_Sym)) return std::nullopt;
  const auto symbols = readAt(file, symtab->sh_offset, symtab->sh_size);
  const auto strings = readAt(file, sections[symtab->sh_link].sh_offset, sections[symtab->sh_link].sh_size);
  if (!symbols || !strings) return std::nullopt;
  for (qsizetype at = 0; at + qsizetype(sizeof(Elf64_Sym)) <= symbols->size(); at += sizeof(Elf64_Sym)) {
    Elf64_Sym sym;
    std::memcpy(&sym, symbols->constData() + at, sizeof sym);
    const int type = ELF64_ST_TYPE(sym.st_info);
    if ((type != STT_FUNC && type != STT_OBJECT) || sym.st_size == 0 || sym.st_name >= quint64(strings->size())) continue;
    out.byName.insert(QByteArray(strings->constData() + sym.st_name), {sym.st_value, sym.st_size});
  }
  return out;
}

// Where the symbols of `names` that lie in `section` stand: the span from the lowest to the end of the highest,
// and their own bytes.
struct Placement {
  quint64 lowest = ~quint64(0);
  quint64 highest = 0;
  quint64 total = 0;
};
Placement placementOf(const LibrarySymbols& library, const QSet<QByteArray>& names, const Section& section) {
  Placement out;
  for (const QByteArray& name : names) {
    for (auto it = library.byName.constFind(name); it != library.byName.constEnd() && it.key() == name; ++it) {
      if (!section.holds(it->address)) continue;
      out.lowest = std::min(out.lowest, it->address);
      out.highest = std::max(out.highest, it->address + it->size);
      out.total += it->size;
    }
  }
  return out;
}

// The program's app.so is linked with what a start runs and reads (cmake/app_start_order.txt, written by
// scripts/start-order) side by side at the head of its code and of its read-only data: spread through 10 MB of
// code and 5 MB of data, they faulted in about 6 MB more before the sign-in screen. The list must also still
// name the library's symbols: renamed or removed ones leave it stale, and it is written again.
TEST(HostApplicationLibrary, KeepsTheStartsFunctionsAndDataTogetherAtTheHeadOfTheirSections) {
#ifndef VANTORA_START_ORDER
  GTEST_SKIP() << "app.so is not linked with the start's order here (no lld)";
#else
  QFile listFile(QStringLiteral(VANTORA_START_ORDER));
  ASSERT_TRUE(listFile.open(QIODevice::ReadOnly)) << VANTORA_START_ORDER;
  QSet<QByteArray> listed;
  for (const QByteArray& line : listFile.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) listed.insert(line.trimmed());
  ASSERT_GT(listed.size(), 100);

  const auto library = symbolsOf(QStringLiteral(VANTORA_DATA_FOLDER "/app.so"));
  ASSERT_TRUE(library.has_value()) << "cannot read the symbol table of app.so";
  ASSERT_GT(library->text.size, 0u);
  ASSERT_GT(library->rodata.size, 0u);

  int found = 0;
  for (const QByteArray& name : listed) found += library->byName.contains(name) ? 1 : 0;
  EXPECT_GE(found * 10, int(listed.size()) * 9)
      << found << " of " << listed.size() << " listed symbols are in app.so: run scripts/start-order";
  // Side by side: the span they take is hardly more than their own size, and it starts the section.
  for (const auto& [what, section] : {std::pair{"code", library->text}, std::pair{"read-only data", library->rodata}}) {
    const Placement placed = placementOf(*library, listed, section);
    ASSERT_GT(placed.total, 0u) << what;
    EXPECT_LE(placed.highest - placed.lowest, placed.total + placed.total / 2)
        << what << ": span " << (placed.highest - placed.lowest) << " for " << placed.total << " bytes";
    EXPECT_LT(placed.lowest - section.start, 4096u) << what;
  }
#endif
}

}  // namespace
}  // namespace vantora::test
