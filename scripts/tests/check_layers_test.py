#!/usr/bin/env python3
"""scripts/check-layers passes on the tree as it is, and one made-up line of
each kind of breach, added to a copy of the library, fails it with that
line's file and number."""
import os, shutil, subprocess, sys, tempfile, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check-layers')

# (kind, file added to the copy, its made-up line); each file starts with a
# comment line, so the breach is on line 2.
BREACHES = [
    ('upward', 'kestrel_objects/util/madeUp.cpp', '#include "table/clsTable.h"'),
    ('upward', 'kestrel_objects/definitions/madeUpLink_p.h', '#include "table/clsTable.h"'),  # back-links: .cpp only
    ('upward', 'kestrel_objects/connection/madeUp.cpp', '#include "database/clsTables.h"'),  # not connection's
    ('upward', 'kestrel_objects/transfer/madeUp.cpp', '#include "multiuser/madeUp.h"'),  # a neighbour on the top floor
    ('back-link', 'kestrel_objects/definitions/madeUp.cpp', '#include "table/clsTable.h"'),
    ('private', 'kestrel_objects/table/madeUp.cpp', '#include "connection/madeUp_p.h"'),
    ('private', 'kestrel_objects/transfer/madeUp.cpp', '#include "connection/connectionState_p.h"'),  # multiuser's alone
    ('public-header', 'kestrel_objects/definitions/madeUp.h', '#include "definitions/madeUp_p.h"'),
    ('public-header', 'kestrel_objects/definitions/madeUp.h', '#include "database/clsDatabase.h"'),
    ('public-header', 'kestrel_objects/table/madeUp.h', '#include "util/lib/madeUp.h"'),
    ('outside-private', 'vy_made_up/madeUp.cpp', '#include "table/table_p.h"'),
    ('outside-private', 'vy_made_up/madeUp.cpp', '#include "util/lib/madeUp.h"'),
    ('road-upward', 'kestrel_objects/datasource/events/madeUp.cpp', '#include "datasource/rows/madeUp_p.h"'),
    ('road-upward', 'kestrel_objects/datasource/madeUp_p.h', '#include "datasource/events/madeUp_p.h"'),
    ('road-setter', 'kestrel_objects/datasource/rows/madeUp.cpp', '    d.currentRow.setOid(oid);'),
    ('road-setter', 'kestrel_objects/datasource/madeUp.cpp', '    ds.d->links.setContainerRowOID(oid);'),
]
# Lines that are no breach, each alone in a copy that must still pass.
ALLOWED = [
    ('kestrel_objects/table/madeUp.cpp', '#include "connection/connection_p.h"'),  # a lower folder's face
    ('kestrel_objects/datasource/madeUp.cpp', '#include "util/lib/madeUp.h"'),  # util's library-wide helpers
    ('kestrel_objects/connection/madeUp.cpp', '#include "connection/madeUp_p.h"'),  # its own folder
    ('kestrel_objects/multiuser/madeUp.cpp', '#include "connection/connectionState_p.h"'),  # the class it extends
    ('kestrel_objects/datasource/query/madeUp.cpp', '    d.currentRow.setOid(oid);'),  # the owning road
    ('kestrel_objects/datasource/rows/madeUp.cpp', '#include "datasource/events/madeUp_p.h"'),  # a lower road
    ('vy_made_up/madeUp.cpp', '#include "table/clsTable.h"'),  # a public header
]
# Made-up headers the lines above include, so that they resolve.
HEADERS = ['kestrel_objects/connection/madeUp_p.h', 'kestrel_objects/definitions/madeUp_p.h',
           'kestrel_objects/util/lib/madeUp.h', 'kestrel_objects/multiuser/madeUp.h',
           'kestrel_objects/datasource/rows/madeUp_p.h', 'kestrel_objects/datasource/events/madeUp_p.h']


def sources(src, names):
    """Leaves out of the copy what is neither a folder nor a C++ source, and build folders."""
    return [n for n in names if n.startswith(('.', 'build')) or os.path.exists(os.path.join(src, n, 'CMakeCache.txt'))
            or (os.path.isfile(os.path.join(src, n)) and not n.endswith(('.h', '.cpp')))]


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix='check-layers.')
        cls.root = os.path.join(cls.temp, 'tree')
        shutil.copytree(ROOT, cls.root, ignore=sources)
        for header in HEADERS:
            cls.write(header, '#pragma once')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    @classmethod
    def write(cls, rel, line):
        path = os.path.join(cls.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'x', encoding='utf-8') as f:
            f.write(f'// made up\n{line}\n')

    def run_check(self):
        done = subprocess.run([sys.executable, CHECK, '--root', self.root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def run_with(self, rel, line):
        self.write(rel, line)
        try:
            return self.run_check()
        finally:
            os.remove(os.path.join(self.root, rel))

    def test_the_tree_as_it_is_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_made_up_breach_of_each_kind_fails_with_its_line(self):
        for kind, rel, line in BREACHES:
            with self.subTest(kind=kind, line=line):
                code, out = self.run_with(rel, line)
                self.assertEqual(code, 1, out)
                reported = [l for l in out.splitlines() if l.startswith(f'{rel}:2:')]
                self.assertEqual(len(reported), 1, out)
                summary = [l for l in out.splitlines() if l.startswith(f'check-layers: {kind}:')]
                self.assertEqual(len(summary), 1, out)
                self.assertIn('OVER ITS CEILING', summary[0])

    def test_what_the_layers_allow_passes(self):
        for rel, line in ALLOWED:
            with self.subTest(line=line, file=rel):
                code, out = self.run_with(rel, line)
                self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
