"""The update installer cut short by a power cut: its file operations recorded in one whole
install, then every prefix of them replayed onto the old release with the operations not yet
made durable lost (all of them, and random subsets), and the recovery run on each state. The
release must then be wholly the old one or wholly the new one, with nothing left over; and a
state without a journal must be whole before any recovery, since only a journal says that a
release may be mixed."""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import update_test as base
import update_recovery_test as recovery

HERE = Path(__file__).resolve().parent
OLD, NEW = base.OLD, base.NEW
USER_FOLDERS = base.USER_FOLDERS
# At every SUBSET_EVERY-th cut, a random subset of the operations not yet durable is lost too,
# besides all of them at every cut.
SUBSET_EVERY = 3
SEED = 30
RECORDER = ("import runpy, sys\n"
            "sys.path.insert(0, sys.argv[1])\n"
            "import file_ops_recorder\n"
            "file_ops_recorder.record(sys.argv[2], sys.argv[3])\n"
            "sys.argv = sys.argv[4:]\n"
            "runpy.run_path(sys.argv[0], run_name='__main__')\n")


def folder_of(path):
    return path.rsplit("/", 1)[0] if "/" in path else ""


def durable_after(operations):
    """For each operation, the index of the flush after which it survives a power cut (None:
    never). A name made, renamed or removed is durable once each folder it changed is flushed;
    a file's contents once the file is."""
    durable = [None] * len(operations)
    waiting = {}  # what must be flushed -> indices waiting for it
    needs = {}
    for index, operation in enumerate(operations):
        kind = operation[0]
        if kind in ("fsync", "fsyncdir"):
            key = (kind, operation[1])
            for waiter in waiting.pop(key, []):
                needs[waiter].discard(key)
                if not needs[waiter]:
                    durable[waiter] = index
            continue
        if kind == "data":
            keys = {("fsync", operation[1])}
        elif kind == "rename":
            keys = {("fsyncdir", folder_of(operation[1])), ("fsyncdir", folder_of(operation[2]))}
        elif kind == "link":
            keys = {("fsyncdir", folder_of(operation[2]))}
        else:
            keys = {("fsyncdir", folder_of(operation[1]))}
        needs[index] = set(keys)
        for key in keys:
            waiting.setdefault(key, []).append(index)
    return durable


def replay(root, operations, lost):
    """Makes the operations on the copy at root, but for the indices in lost. An operation that
    cannot be made (what it needs was lost) is lost too; a folder made where a lost rename had
    not moved the old entry away takes its name (the worst a cut can do to that entry)."""
    for index, operation in enumerate(operations):
        if index in lost:
            continue
        kind, *paths = operation
        path = os.path.join(root, *paths[0].split("/")) if paths else None
        try:
            if kind == "mkdir":
                if os.path.lexists(path) and not os.path.isdir(path):
                    os.unlink(path)
                os.mkdir(path)
            elif kind in ("rename", "link"):
                other = os.path.join(root, *paths[1].split("/"))
                (os.replace if kind == "rename" else os.link)(path, other)
            elif kind == "unlink":
                os.unlink(path)
            elif kind == "rmdir":
                os.rmdir(path)
            elif kind == "create":
                os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, paths[1]))
            elif kind == "data":
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, "r+b") as existing:
                        existing.write(bytes.fromhex(paths[1]))
                        existing.truncate()
        except OSError:
            pass


class PowerCutTest(unittest.TestCase):
    """On the small old and new releases of the recovery tests, with their helpers."""

    setUpClass = classmethod(recovery.RecoveryTest.setUpClass.__func__)
    tearDownClass = classmethod(recovery.RecoveryTest.tearDownClass.__func__)
    setUp = recovery.RecoveryTest.setUp
    tearDown = recovery.RecoveryTest.tearDown
    fresh = recovery.RecoveryTest.fresh
    command = recovery.RecoveryTest.command
    environment = recovery.RecoveryTest.environment
    run_installer = recovery.RecoveryTest.run_installer
    assert_whole = recovery.RecoveryTest.assert_whole

    def record_install(self):
        """One whole install with its file operations recorded; the saved state before it."""
        before = self.dir / "before"
        shutil.copytree(self.release, before, symlinks=True)
        log = self.dir / "operations.jsonl"
        command = self.command()
        run = subprocess.run(
            command[:4] + ["-c", RECORDER, str(HERE), str(log), str(self.dir)] + command[4:],
            cwd=self.release, capture_output=True, text=True, env=self.environment(),
            timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual((run.returncode, run.stderr), (0, ""), run.stdout)
        self.assertEqual(run.stdout.splitlines()[-1], f"done {NEW}")
        self.assert_whole(self.new_tree, "the recorded install")
        operations = [json.loads(line) for line in log.read_text().splitlines()]
        kinds = {operation[0] for operation in operations}
        self.assertLessEqual({"mkdir", "rename", "link", "unlink", "rmdir", "create", "data",
                              "fsync", "fsyncdir"}, kinds)
        self.assertTrue(all(operation[1].split("/")[0] == "release" for operation in operations))
        return before, operations

    def cut(self, before, operations, lost, what):
        cut = self.dir / "cut"
        if cut.exists():
            shutil.rmtree(cut)
        state = cut / "release"
        shutil.copytree(before, state, symlinks=True)
        replay(str(cut), operations, lost)
        lock = state / "update" / "launcher-update.lock"
        if lock.is_file():  # the id of the recording installer, which has ended
            old = time.time() - 3600
            os.utime(lock, (old, old))
        if not (state / "update" / "journal.json").exists():
            found = base.tree(state, USER_FOLDERS + ("update",))
            self.assertIn(found, (self.old_tree, self.new_tree),
                          f"{what}: mixed without a journal")
        if self.release.exists():
            shutil.rmtree(self.release)
        os.replace(state, self.release)
        run = self.run_installer(recover=True)
        self.assertEqual(run.code, 0, f"{what}: {run}")
        found = base.tree(self.release, USER_FOLDERS + ("update",))
        self.assertIn(found, (self.old_tree, self.new_tree), f"{what}: neither release")
        self.assert_whole(found, what)

    def test_every_power_cut_of_an_install_is_recovered(self):
        before, operations = self.record_install()
        durable = durable_after(operations)
        random.seed(SEED)
        seen = set()
        for cut in range(len(operations) + 1):
            pending = [i for i in range(cut) if durable[i] is None or durable[i] >= cut]
            choices = [("all lost", frozenset(pending))]
            if cut % SUBSET_EVERY == 0:
                choices.append(("a random subset lost",
                                frozenset(i for i in pending if random.random() < 0.5)))
            for name, lost in choices:
                key = (frozenset(range(cut)) - lost)
                if key in seen:
                    continue
                seen.add(key)
                self.cut(before, operations[:cut], lost,
                         f"cut after operation {cut} of {len(operations)}, {name} "
                         f"({len(lost)} of {len(pending)})")
        self.assertGreater(len(seen), len(operations) // SUBSET_EVERY)


if __name__ == "__main__":
    unittest.main()
