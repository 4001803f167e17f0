#pragma once
// A file layer under SQLite that fails on demand: the k-th write of the database or its journal
// returns an error (one write, or every write from then on: a full disk), the k-th sync kills the
// process, the journal's index cannot be allocated, or the database opens read-only. Installed as SQLite's
// default, so the store code runs unchanged on top of it. Counters and faults are process-wide; set them in
// the process that opens the store (a forked child starts with the parent's).
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

struct FaultyVfs {
  // What happens next; every number counts calls since the last reset().
  static inline long writes = 0, syncs = 0;
  static inline long failWriteAt = 0;    ///< this write fails (1-based; 0: none)
  static inline long fullFromWrite = 0;  ///< this write and every later one fail (0: none)
  static inline int writeError = SQLITE_FULL;
  static inline long killAtSync = 0;    ///< SIGKILL at the start of this sync (0: none)
  static inline bool readOnly = false;  ///< the main database opens read-only
  /// The journal's shared index cannot be allocated (what a full disk does to a store whose index
  /// file is not there yet).
  static inline bool shmFails = false;

  /// Installs the layer as the default (once per process) and clears every fault and counter.
  static void install() {
    static bool done = [] {
      real() = sqlite3_vfs_find(nullptr);
      static sqlite3_vfs v = *real();
      v.zName = "faulty";
      v.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
      v.xOpen = open;
      sqlite3_vfs_register(&v, 1);
      return true;
    }();
    (void)done;
    reset();
  }
  static void reset() {
    writes = syncs = 0;
    failWriteAt = fullFromWrite = killAtSync = 0;
    writeError = SQLITE_FULL;
    readOnly = false;
    shmFails = false;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool counted;  // the database or its write-ahead log
  };
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* r = nullptr;
    return r;
  }
  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    if (readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
      flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      flags |= SQLITE_OPEN_READONLY;
    }
    int got = 0;
    const int rc = real()->xOpen(real(), name, file->real, flags, &got);
    if (outFlags) *outFlags = got;
    f->pMethods = file->real->pMethods ? &methods() : nullptr;
    return rc;
  }

  static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (reinterpret_cast<File*>(f)->counted) {
      const long k = ++writes;
      if (k == failWriteAt || (fullFromWrite && k >= fullFromWrite)) return writeError;
    }
    return inner(f)->pMethods->xWrite(inner(f), p, n, off);
  }
  static int sync(sqlite3_file* f, int flags) {
    if (reinterpret_cast<File*>(f)->counted && ++syncs == killAtSync) ::kill(getpid(), SIGKILL);
    return inner(f)->pMethods->xSync(inner(f), flags);
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods x{};
      x.iVersion = 3;
      x.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
      x.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return inner(f)->pMethods->xRead(inner(f), p, n, o);
      };
      x.xWrite = write;
      x.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return inner(f)->pMethods->xTruncate(inner(f), s);
      };
      x.xSync = sync;
      x.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return inner(f)->pMethods->xFileSize(inner(f), s);
      };
      x.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
      x.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
      x.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
      };
      x.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return inner(f)->pMethods->xFileControl(inner(f), op, a);
      };
      x.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
      x.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
      };
      x.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        if (shmFails) return SQLITE_IOERR_SHMSIZE;
        return inner(f)->pMethods->xShmMap(inner(f), pg, sz, ext, p);
      };
      x.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return inner(f)->pMethods->xShmLock(inner(f), o, n, fl);
      };
      x.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
      x.xShmUnmap = [](sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); };
      x.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return inner(f)->pMethods->xFetch(inner(f), o, n, p);
      };
      x.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), o, p);
      };
      return x;
    }();
    return m;
  }
};

}  // namespace testsupport
