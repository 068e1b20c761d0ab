"""One update of a release folder at a time.

The lock is the file LOCK in the update folder, locked with the system's own file lock (flock on
Linux, a byte-range lock on Windows): the system releases it when its holder ends however it
ends, so a lock left by a process that died or by a machine that went down is never taken for a
live one. The file holds the decimal process id of whoever works on the update, only to name it:
the launcher while it downloads, then the installer it starts. The launcher hands the lock over
by writing the installer's id into the file and giving its system lock up at once; the installer
that finds itself or the launcher that started it named waits a little for the system lock.
Between those two moments the file names a live process but nobody holds it: a recently written
lock naming a live process is taken for such a hand-over, while an old one (the same id given to
another process after a restart) is not.

The holder deletes the file before giving its lock up (on Windows after, when nobody has it
open); a process that waited on the file just deleted finds, once it has the lock, that the path
names another file or none, and tries again.
"""

import os
import stat
import time

from . import LOCK, UpdateError

# How long a lock written for another process counts as being handed over to it.
HAND_OVER_SECONDS = 30.0
# How long an installer waits for the lock its launcher is handing over.
HAND_OVER_WAIT_SECONDS = 30.0
# How long a run that finds the lock held waits for its holder's id to be written.
ID_WAIT_SECONDS = 2.0
# Windows locks a byte range, and reading a locked range fails: the lock lies far past the id.
RANGE_START = 1 << 30


def process_alive(pid):
    """Whether the process pid exists (a zombie counts: its id is not free yet)."""
    if pid <= 0 or pid > 0x7FFFFFFF:
        return False
    if os.name == "nt":
        import ctypes  # noqa: PLC0415 - Windows only

        kernel = ctypes.windll.kernel32
        handle = kernel.OpenProcess(0x00100000 | 0x1000, False, pid)  # SYNCHRONIZE | QUERY_LIMITED
        if not handle:
            return kernel.GetLastError() == 5  # access denied: it exists
        try:
            return kernel.WaitForSingleObject(handle, 0) == 0x102  # WAIT_TIMEOUT: still running
        finally:
            kernel.CloseHandle(handle)
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    except OSError:
        return False
    return True


def _system_lock(fd):
    """Takes the system lock of the open file without waiting; False when another holds it."""
    if os.name == "nt":
        import msvcrt  # noqa: PLC0415 - Windows only

        os.lseek(fd, RANGE_START, os.SEEK_SET)
        try:
            msvcrt.locking(fd, msvcrt.LK_NBLCK, 1)
        except OSError:
            return False
        return True
    import fcntl  # noqa: PLC0415 - not on Windows

    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return False
    return True


def _system_unlock(fd):
    if os.name == "nt":
        import msvcrt  # noqa: PLC0415 - Windows only

        os.lseek(fd, RANGE_START, os.SEEK_SET)
        try:
            msvcrt.locking(fd, msvcrt.LK_UNLCK, 1)
        except OSError:
            pass
    # On Linux closing the file gives the lock up.


def _owner_in(fd):
    """The process id the open lock file holds, or 0 for an empty or damaged one."""
    try:
        text = os.pread(fd, 64, 0) if hasattr(os, "pread") else _read_start(fd)
    except OSError:
        return 0
    text = text.strip(b" \r\n")
    return int(text) if text.isdigit() and len(text) <= 10 else 0


def _read_start(fd):
    os.lseek(fd, 0, os.SEEK_SET)
    return os.read(fd, 64)


def _owner(path):
    """The process id the lock file at path holds: 0 for an empty or damaged one, None when
    there is no file."""
    try:
        fd = os.open(path, os.O_RDONLY | getattr(os, "O_BINARY", 0))
    except FileNotFoundError:
        return None
    except OSError:
        return 0
    try:
        return _owner_in(fd)
    finally:
        os.close(fd)


def _same_file(fd, path):
    """Whether path still names the open file (not deleted, not replaced since it was opened)."""
    try:
        there = os.stat(path)
    except OSError:
        return False
    here = os.fstat(fd)
    return (here.st_ino, here.st_dev) == (there.st_ino, there.st_dev)


def _recent(fd):
    try:
        return abs(time.time() - os.fstat(fd).st_mtime) < HAND_OVER_SECONDS
    except OSError:
        return False


class Lock:
    """The update lock of one update folder, for this process."""

    def __init__(self, update_dir):
        self.path = os.path.join(update_dir, LOCK)
        self.fd = None

    @property
    def held(self):
        return self.fd is not None

    def _open_locked(self):
        """The open lock file with its system lock, or (None, the id it names) when another
        process holds it."""
        fd = os.open(self.path, os.O_RDWR | os.O_CREAT | getattr(os, "O_BINARY", 0)
                     | getattr(os, "O_NOFOLLOW", 0) | getattr(os, "O_NONBLOCK", 0), 0o644)
        try:
            if not stat.S_ISREG(os.fstat(fd).st_mode):
                raise UpdateError("The update's lock is not a file.")
            if not _system_lock(fd):
                owner = _owner_in(fd)
                os.close(fd)
                return None, owner
            if not _same_file(fd, self.path):
                _system_unlock(fd)
                os.close(fd)
                return None, None  # deleted or replaced while it was being locked: again
        except BaseException:
            os.close(fd)
            raise
        return fd, None

    def _write_id(self, fd, pid):
        text = f"{pid}\n".encode("ascii")
        os.lseek(fd, 0, os.SEEK_SET)
        os.write(fd, text)
        os.ftruncate(fd, len(text))

    def take(self):
        """Takes the lock; returns 0, or the id of the process that holds it (-1: unknown)."""
        me = os.getpid()
        parent = os.getppid() if hasattr(os, "getppid") else 0
        started = time.monotonic()
        last = -1
        while True:
            fd, owner = self._open_locked()
            if fd is not None:
                named = _owner_in(fd)
                if named in (0, me) or (named == parent and named > 1) or not (
                        _recent(fd) and process_alive(named)):
                    try:
                        self._write_id(fd, me)
                    except OSError:
                        os.close(fd)
                        raise
                    self.fd = fd
                    return 0
                # Handed over to another process that has not taken it yet.
                _system_unlock(fd)
                os.close(fd)
                owner = named
            waited = time.monotonic() - started
            if owner is None:
                if waited >= HAND_OVER_WAIT_SECONDS:
                    return -1
                continue  # the file was replaced: at once again
            if owner in (me, parent) and owner > 1:
                limit = HAND_OVER_WAIT_SECONDS  # the launcher hands it over now
            elif owner == 0 or not process_alive(owner):
                # Its holder is writing its id, or someone only looks whether it is held.
                limit = ID_WAIT_SECONDS
            else:
                return owner
            last = owner
            if waited >= limit:
                return last if last > 0 else -1
            time.sleep(0.02)

    def release(self):
        """Gives the lock up, deleting its file."""
        if self.fd is None:
            return
        fd, self.fd = self.fd, None
        if os.name != "nt":
            try:
                os.unlink(self.path)  # still locked: whoever opens it next makes a new one
            except OSError:
                pass
            os.close(fd)
            return
        _system_unlock(fd)
        os.close(fd)
        try:
            os.unlink(self.path)  # fails while anyone has it open, who then takes it
        except OSError:
            pass
