#!/usr/bin/env python3
"""Groups the sources of one target for a unity build.

Usage: unity-groups.py <largest group> <source>...
Prints one line a source: its group name, a tab, its path.

A group is one compile, so two of its sources may not both define a file-local name (in an
anonymous namespace, `static`, or a file-scope using declaration), and a file-scope using
directive of one source reaches the sources after it, where it can make a name ambiguous. A
group therefore takes sources with the same file-scope using directives and no file-local name
in common, up to the largest size, in the order given.
"""
import re
import sys

NAME = re.compile(r'^[^=(\[{;]*?\b(\w+)\s*(\(|=|\{|\[|;)')
TYPE = re.compile(r'^(?:struct|class|enum(?: class)?|union)\s+(\w+)')
ALIAS = re.compile(r'^using (\w+) =')
USING_DECL = re.compile(r'^using (?!namespace\b)[\w:]*::(\w+);')
USING_DIRECTIVE = re.compile(r'^using namespace ([\w:]+);')


def file_locals(path):
    """The file-local names of a source and its file-scope using directives."""
    names = set()
    directives = set()
    depth = 0
    try:
        lines = open(path, encoding='utf-8').read().splitlines()
    except OSError:
        return names, frozenset(directives)
    for line in lines:
        if line.startswith('namespace {'):
            depth += 1
            continue
        if depth and re.match(r'^\} // namespace\s*$', line):
            depth -= 1
            continue
        m = USING_DIRECTIVE.match(line)
        if m:
            if not m.group(1).startswith('Qt::'):
                directives.add(m.group(1))
            continue
        m = USING_DECL.match(line)
        if m:
            names.add(m.group(1))
            continue
        if not line.strip() or line[0] in ' \t#/{}':
            continue
        if not depth and not line.startswith('static '):
            continue
        for pattern in (TYPE, ALIAS):
            m = pattern.match(line)
            if m:
                names.add(m.group(1))
                break
        else:
            if line.startswith(('using ', 'template', 'namespace', 'extern', 'typedef')):
                continue
            m = NAME.match(line)
            # A macro's use (TEST_P(...), INSTANTIATE_TEST_SUITE_P) defines no name here.
            if m and m.group(1) != 'operator' and not re.fullmatch(r'[A-Z0-9_]+', m.group(1)):
                names.add(m.group(1))
    return names, frozenset(directives)


def main(size, paths):
    groups = []  # [directives, names, count, name]
    for path in paths:
        if not path.endswith(('.cpp', '.cxx', '.cc')):
            continue
        names, directives = file_locals(path)
        for group in groups:
            if group[0] == directives and group[2] < size and not names & group[1]:
                break
        else:
            group = [directives, set(), 0, 'g%d' % len(groups)]
            groups.append(group)
        group[1] |= names
        group[2] += 1
        print('%s\t%s' % (group[3], path))


if __name__ == '__main__':
    main(int(sys.argv[1]), sys.argv[2:])
