#!/usr/bin/env python3
"""Groups the sources of one target for a unity build.

Usage: unity-groups.py <largest group> <source>...
Prints one line a source: its group name, a tab, its path.

A group is one compile, so two of its sources may not both define a file-local name (in an
anonymous namespace or `static`). A file-scope using declaration or type alias may stand in
several sources when it reads the same in each: C++ lets a namespace declare it again. A
file-scope using directive of one source reaches the sources after it, where it can make a name
ambiguous, so a source joins a group only when the directives of the group's sources are all
among its own; the sources are taken with the fewest directives first, so that the directives
grow along a group. Each group holds up to the largest size.
"""
import re
import sys

NAME = re.compile(r'^[^=(\[{;]*?\b(\w+)\s*(\(|=|\{|\[|;)')
TYPE = re.compile(r'^(?:struct|class|enum(?: class)?|union)\s+(\w+)')
ALIAS = re.compile(r'^using (\w+) =')
USING_DECL = re.compile(r'^using (?!namespace\b)[\w:]*::(\w+);')
USING_DIRECTIVE = re.compile(r'^using namespace ([\w:]+);')


def strip_template_header(line):
    """What follows `template <...>` on its line ('' when the header stands alone)."""
    start = line.find('<')
    if start < 0:
        return ''
    level = 0
    for i in range(start, len(line)):
        if line[i] == '<':
            level += 1
        elif line[i] == '>':
            level -= 1
            if level == 0:
                return line[i + 1:].strip()
    return ''


def file_locals(path):
    """The file-local names of a source and its file-scope using directives.

    A name maps to the text that declares it where a second identical declaration is allowed
    (a using declaration or a type alias), and to None where it is a definition."""
    names = {}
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
            names[m.group(1)] = line.strip()
            continue
        if not line.strip() or line[0] in ' \t#/{}':
            continue
        # A template's own header does not name it: the declaration after it does.
        if depth and line.startswith('template'):
            line = strip_template_header(line)
            if not line:
                continue
        # Outside an anonymous namespace, a static and a const variable are file-local too.
        if not depth and not line.startswith(('static ', 'const ', 'constexpr ')):
            continue
        m = ALIAS.match(line)
        if m and line.rstrip().endswith(';'):
            names[m.group(1)] = line.strip()
            continue
        for pattern in (TYPE, ALIAS):
            m = pattern.match(line)
            if m:
                names[m.group(1)] = None
                break
        else:
            if line.startswith(('using ', 'template', 'namespace', 'extern', 'typedef')):
                continue
            m = NAME.match(line)
            # A macro's use (TEST_P(...), INSTANTIATE_TEST_SUITE_P) defines no name here.
            if m and m.group(1) != 'operator' and not re.fullmatch(r'[A-Z0-9_]+', m.group(1)):
                names[m.group(1)] = None
    return names, frozenset(directives)


def clash(names, taken):
    """Whether a source's names collide with those a group has taken."""
    for name, text in names.items():
        if name in taken and (text is None or taken[name] != text):
            return True
    return False


def main(size, paths):
    sources = [(path,) + file_locals(path) for path in paths
               if path.endswith(('.cpp', '.cxx', '.cc'))]
    sources.sort(key=lambda source: len(source[2]))
    groups = []  # [directives, names, count, name]
    for path, names, directives in sources:
        for group in groups:
            if group[0] <= directives and group[2] < size and not clash(names, group[1]):
                break
        else:
            group = [frozenset(), {}, 0, 'g%d' % len(groups)]
            groups.append(group)
        group[1].update(names)
        group[0] = directives
        group[2] += 1
        print('%s\t%s' % (group[3], path))


if __name__ == '__main__':
    main(int(sys.argv[1]), sys.argv[2:])
