#!/usr/bin/env python3
"""Writes the game's page into a folder of its own, ready to serve.

The folder holds only what the page loads: index.html, which carries the
page's scripts inline, sw.js (the service worker), the program's script, wasm
and data (the fonts, two of them cut down), the fonts the page fetches after
its first frame (the two whole faces, the colour emoji), the web manifest and
the app's icons. Every file but
index.html and sw.js has the first hex digits of its content's SHA-256 in its
name, so a server may let browsers keep those for good, while the two without
a hash must be asked for again on each start. Each file is also written
precompressed, NAME.br (brotli) and NAME.gz (gzip), for a server that sends
the file's smaller form with its Content-Encoding; where a form would not be
smaller (the PNG icons are compressed already) it is left out.

The folder's earlier files (those the last run wrote, listed in its
.callbreak-page) are removed; a folder that holds anything else is refused.

usage: package_page.py --game DIR --icons DIR --later-fonts DIR --web DIR --out DIR [--brotli PROGRAM]
  --game   the program's callbreak.js, callbreak.wasm and callbreak.data
           (and callbreak.debug.wasm, the wasm's DWARF, when the build kept it)
  --icons  icon-SIZE.png and maskable-SIZE.png (callbreak-art --app-icons)
  --later-fonts  DejaVuSans.ttf and DejaVuSans-Bold.ttf whole, NotoColorEmoji.ttf
  --web    the page's sources: index.html, boot.js, page.js, app.js, sw.js
"""

import argparse
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

LIST = '.callbreak-page'
HASH_DIGITS = 12
GAME_FILES = ['callbreak.js', 'callbreak.wasm', 'callbreak.data']
LATER_FONTS = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'NotoColorEmoji.ttf']
DEBUG_FILE = 'callbreak.debug.wasm'
SCRIPTS = ['boot.js', 'page.js', 'app.js']
# The icons the manifest lists (the others are the page's own: the tab's and iOS's).
MANIFEST_ICONS = re.compile(r'^(icon|maskable)-(48|96|192|512)\.png$')
BACKGROUND = '#000000'


def fail(text):
    sys.exit('package_page: ' + text)


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except OSError as error:
        fail(f'cannot read {path}: {error.strerror}')


def hashed_name(name, content):
    stem, dot, ext = name.partition('.')
    return f'{stem}.{hashlib.sha256(content).hexdigest()[:HASH_DIGITS]}.{ext}'


def manifest(icons):
    entries = []
    for name, url in sorted(icons.items()):
        match = MANIFEST_ICONS.match(name)
        if not match:
            continue
        size = match.group(2)
        entries.append({'src': url, 'sizes': f'{size}x{size}', 'type': 'image/png',
                        'purpose': 'maskable' if match.group(1) == 'maskable' else 'any'})
    return {
        'name': 'Call Break',
        'short_name': 'Call Break',
        'description': 'Call Break and Call Bridge, card games for one player against three bots.',
        'id': './',
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'display_override': ['fullscreen', 'standalone'],
        'orientation': 'landscape',
        'background_color': BACKGROUND,
        'theme_color': BACKGROUND,
        'categories': ['games'],
        'icons': entries,
    }


def fill(template, values, source):
    """The template with each {{key}} replaced; every placeholder must be known."""
    def value(match):
        key = match.group(1)
        if key not in values:
            fail(f'{source}: unknown placeholder {{{{{key}}}}}')
        return values[key]
    return re.sub(r'\{\{([A-Za-z0-9_.-]+)\}\}', value, template)


def brotli(program, content):
    try:
        return subprocess.run([program, '--quality=11', '--stdout', '-'], input=content, check=True,
                              stdout=subprocess.PIPE).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        fail(f'brotli ({program}) failed: {error}')


def clear_old(out):
    """Removes the files of the folder's last run; refuses a folder holding others."""
    os.makedirs(out, exist_ok=True)
    listed = os.path.join(out, LIST)
    old = read(listed).decode().split() if os.path.exists(listed) else []
    others = sorted(set(os.listdir(out)) - set(old) - {LIST})
    if others:
        fail(f'{out} holds files that are not the page\'s ({", ".join(others[:5])}): give an empty folder')
    for name in old:
        path = os.path.join(out, name)
        if os.path.isfile(path):
            os.remove(path)


def main():
    parser = argparse.ArgumentParser(description='Writes the game\'s page into a folder of its own.')
    parser.add_argument('--game', required=True)
    parser.add_argument('--icons', required=True)
    parser.add_argument('--later-fonts', required=True)
    parser.add_argument('--web', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--brotli', default='brotli')
    args = parser.parse_args()

    files = {}  # name in the folder -> content
    urls = {}   # the page's name for a file -> its name in the folder
    page_files = {}
    for folder, name in [(args.game, name) for name in GAME_FILES] + [(args.later_fonts, name) for name in LATER_FONTS]:
        content = read(os.path.join(folder, name))
        urls[name] = hashed_name(name, content)
        files[urls[name]] = content
        page_files[name] = {'url': urls[name], 'size': len(content)}
    icons = {}
    for name in sorted(os.listdir(args.icons)):
        if name.endswith('.png'):
            content = read(os.path.join(args.icons, name))
            icons[name] = urls[name] = hashed_name(name, content)
            files[urls[name]] = content
    for needed in ['icon-32.png', 'maskable-180.png', 'icon-192.png', 'icon-512.png', 'maskable-512.png']:
        if needed not in icons:
            fail(f'no {needed} in {args.icons}')
    content = (json.dumps(manifest(icons), indent=2) + '\n').encode()
    urls['manifest'] = hashed_name('manifest.webmanifest', content)
    files[urls['manifest']] = content

    values = dict(urls)
    values['page'] = json.dumps({'files': page_files}, sort_keys=True)
    for script in SCRIPTS:
        values[script] = read(os.path.join(args.web, script)).decode().rstrip('\n')
    index = fill(read(os.path.join(args.web, 'index.html')).decode(), values, 'index.html').encode()
    files['index.html'] = index

    # The service worker keeps the files the page loads; the icons the
    # manifest lists are the home screen's, kept by the system that installs it.
    kept = sorted([urls['manifest'], urls['icon-32.png']] + [urls[name] for name in GAME_FILES + LATER_FONTS])
    version = hashlib.sha256(index + ''.join(kept).encode()).hexdigest()[:HASH_DIGITS]
    worker = fill(read(os.path.join(args.web, 'sw.js')).decode(),
                  {'version': json.dumps(version), 'files': json.dumps(kept)}, 'sw.js')
    files['sw.js'] = worker.encode()

    clear_old(args.out)
    written = []
    for name, content in sorted(files.items()):
        for suffix, packed in [('', content), ('.br', brotli(args.brotli, content)),
                               ('.gz', gzip.compress(content, 9, mtime=0))]:
            if suffix and len(packed) >= len(content):
                continue
            with open(os.path.join(args.out, name + suffix), 'wb') as f:
                f.write(packed)
            written.append(name + suffix)
    debug = os.path.join(args.game, DEBUG_FILE)
    if os.path.exists(debug):
        # Only for the browser's debugger, which finds it beside the wasm; never part of a download.
        with open(os.path.join(args.out, DEBUG_FILE), 'wb') as f:
            f.write(read(debug))
        written.append(DEBUG_FILE)
    with open(os.path.join(args.out, LIST), 'w') as f:
        f.write('\n'.join(written) + '\n')

    first = ['index.html'] + [urls[name] for name in GAME_FILES]
    size = sum(os.path.getsize(os.path.join(args.out, name + '.br')) for name in first)
    print(f'page: {len(files)} files in {args.out}, version {version}; '
          f'the first download is {size} bytes with brotli')


if __name__ == '__main__':
    main()
