/* An audit library for scripts/start-order: run as LD_AUDIT, it takes the read-only data of one library away
 * (PROT_NONE) as soon as the library is mapped, before its initialisers run, and gives each page back at its
 * first read, writing the page's offset from the library's load address to a file. Reading pages this way
 * sees each page the start reads, where the page cache's fault-around would map 16 at once.
 *
 * Environment: TOUCHED_LIBRARY (a suffix of the library's path), TOUCHED_SPANS ("start:end,..." in hex,
 * addresses in the library), TOUCHED_OUT (the file written). A tool for layout, never shipped. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

enum { kPage = 4096, kMaxSpans = 16 };

static uintptr_t loadAddress;
static int outFile = -1;
static struct { uintptr_t begin, end; } spans[kMaxSpans];
static int spanCount;

static void onFault(int number, siginfo_t *info, void *context) {
  (void)context;
  const uintptr_t address = (uintptr_t)info->si_addr;
  for (int i = 0; i < spanCount; ++i) {
    if (address < spans[i].begin || address >= spans[i].end) continue;
    const uintptr_t page = address & ~(uintptr_t)(kPage - 1);
    mprotect((void *)page, kPage, PROT_READ);
    // Only async-signal-safe calls here: the offset in hex by hand, one write.
    char text[24];
    int length = 0;
    char digits[20];
    int count = 0;
    uintptr_t offset = page - loadAddress;
    do {
      digits[count++] = "0123456789abcdef"[offset & 15];
      offset >>= 4;
    } while (offset);
    while (count) text[length++] = digits[--count];
    text[length++] = '\n';
    if (write(outFile, text, length) < 0) _exit(70);
    return;
  }
  // A fault of its own: the program's crash as it would have been.
  signal(number, SIG_DFL);
  raise(number);
}

unsigned int la_version(unsigned int version) {
  (void)version;
  return LAV_CURRENT;
}

unsigned int la_objopen(struct link_map *map, Lmid_t namespaceId, uintptr_t *cookie) {
  (void)namespaceId;
  (void)cookie;
  const char *wanted = getenv("TOUCHED_LIBRARY");
  const char *spanText = getenv("TOUCHED_SPANS");
  const char *out = getenv("TOUCHED_OUT");
  if (!wanted || !spanText || !out || outFile >= 0) return 0;
  const size_t nameLength = strlen(map->l_name), wantedLength = strlen(wanted);
  if (nameLength < wantedLength || strcmp(map->l_name + nameLength - wantedLength, wanted) != 0) return 0;
  outFile = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (outFile < 0) return 0;
  loadAddress = map->l_addr;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGSEGV, &action, NULL);
  const char *cursor = spanText;
  while (*cursor && spanCount < kMaxSpans) {
    char *after = NULL;
    uintptr_t begin = strtoull(cursor, &after, 16);
    if (*after != ':') break;
    uintptr_t end = strtoull(after + 1, &after, 16);
    // Whole pages only: the pages a span shares with its neighbours stay readable.
    begin = (begin + kPage - 1) & ~(uintptr_t)(kPage - 1);
    end &= ~(uintptr_t)(kPage - 1);
    if (end > begin) {
      spans[spanCount].begin = loadAddress + begin;
      spans[spanCount].end = loadAddress + end;
      mprotect((void *)spans[spanCount].begin, end - begin, PROT_NONE);
      ++spanCount;
    }
    if (*after != ',') break;
    cursor = after + 1;
  }
  return 0;
}
