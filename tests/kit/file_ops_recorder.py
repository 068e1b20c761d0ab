"""Records the file operations a Python program makes below one folder, for the power-cut
replays of the update installer's tests.

    python -c "import runpy, sys; sys.path.insert(0, TESTS); import file_ops_recorder; \
file_ops_recorder.record(LOG, ROOT); runpy.run_path(SCRIPT, run_name='__main__')" ARGS...

Each operation is one JSON line in LOG, its paths relative to ROOT: ["mkdir", p], ["rename", a,
b] (os.rename and os.replace), ["link", a, b], ["unlink", p], ["rmdir", p], ["create", p, mode],
["data", p, hex] (a file's whole contents, when it is flushed or closed after a change),
["fsync", p] (a file's contents made durable) and ["fsyncdir", p] (a folder's entries made
durable). The program's own output is left alone.
"""

import json
import os
import shutil
import stat

_original = {}
_open_files = {}  # fd -> [relative path, changed since last recorded]
_log = None
_root = None


def _relative(path, dir_fd=None):
    if dir_fd is not None or isinstance(path, int):
        return None
    full = os.path.abspath(os.fsdecode(path))
    if full != _root and not full.startswith(_root + os.sep):
        return None
    return os.path.relpath(full, _root).replace(os.sep, "/")


def _note(*operation):
    line = (json.dumps(list(operation)) + "\n").encode("utf-8")
    _original["write"](_log, line)


def _contents(rel):
    """A file's contents, read by its name (it may be open for writing only)."""
    fd = _original["open"](os.path.join(_root, *rel.split("/")), os.O_RDONLY)
    try:
        data = b""
        while True:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                return data
            data += chunk
    finally:
        _original["close"](fd)


def _wrap_one(name, kind):
    original = getattr(os, name)
    _original[name] = original

    def wrapped(path, *args, **kwargs):
        result = original(path, *args, **kwargs)
        rel = _relative(path, kwargs.get("dir_fd"))
        if rel is not None:
            _note(kind, rel)
        return result

    setattr(os, name, wrapped)


def _wrap_two(name, kind):
    original = getattr(os, name)
    _original[name] = original

    def wrapped(src, dst, *args, **kwargs):
        result = original(src, dst, *args, **kwargs)
        first, second = _relative(src), _relative(dst)
        if first is not None and second is not None:
            _note(kind, first, second)
        return result

    setattr(os, name, wrapped)


def _open(path, flags, mode=0o777, *, dir_fd=None):
    rel = _relative(path, dir_fd)
    existed = rel is not None and os.path.lexists(path)
    fd = _original["open"](path, flags, mode, dir_fd=dir_fd)
    if rel is not None and stat.S_ISREG(os.fstat(fd).st_mode):
        if not existed and flags & os.O_CREAT:
            _note("create", rel, stat.S_IMODE(os.fstat(fd).st_mode))
        _open_files[fd] = [rel, bool(existed and flags & os.O_TRUNC)]
    elif rel is not None:
        _open_files[fd] = [rel, None]  # a folder, opened to flush it
    return fd


def _changed(name):
    original = getattr(os, name)
    _original[name] = original

    def wrapped(fd, *args, **kwargs):
        result = original(fd, *args, **kwargs)
        if fd in _open_files and _open_files[fd][1] is not None:
            _open_files[fd][1] = True
        return result

    setattr(os, name, wrapped)


def _fsync(fd):
    _original["fsync"](fd)
    entry = _open_files.get(fd)
    if entry is None:
        return
    if entry[1] is None:
        _note("fsyncdir", entry[0])
        return
    if entry[1]:
        _note("data", entry[0], _contents(entry[0]).hex())
        entry[1] = False
    _note("fsync", entry[0])


def _close(fd):
    entry = _open_files.pop(fd, None)
    if entry is not None and entry[1]:
        try:
            _note("data", entry[0], _contents(entry[0]).hex())
        except FileNotFoundError:
            pass  # deleted while open: its contents went with it
    _original["close"](fd)


def record(log_path, root):
    """Starts recording the operations below root into log_path."""
    global _log, _root
    _root = os.path.abspath(root)
    _log = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_APPEND, 0o644)
    _original["write"] = os.write
    for name, kind in (("mkdir", "mkdir"), ("unlink", "unlink"), ("remove", "unlink"),
                       ("rmdir", "rmdir")):
        _wrap_one(name, kind)
    for name, kind in (("rename", "rename"), ("replace", "rename"), ("link", "link")):
        _wrap_two(name, kind)
    _original["open"] = os.open
    os.open = _open
    for name in ("write", "ftruncate", "pwrite"):
        _changed(name)
    _original["fsync"] = os.fsync
    os.fsync = _fsync
    _original["close"] = os.close
    os.close = _close
    shutil._use_fd_functions = False  # noqa: SLF001 - rmtree by paths, which are recorded
