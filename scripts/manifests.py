#!/usr/bin/env python3
"""Writes the package-manager manifests of one release:

    python3 scripts/manifests.py --version V --url URL --msi MSI --zip ZIP --out DIR

DIR/winget/  the three files of a winget manifest (version, installer,
             default locale): the installer as a per-user MSI and the zip as
             a portable program, each with its SHA-256
DIR/scoop/nuxo-cursor.json
             a Scoop manifest of the zip, which keeps Config.ini across
             updates (persist)

URL is the address the release files lie under: the manifests name
URL/<file name> and nothing else. The product's name and publisher come
from the program's resources (app/Version.h), the MSI's product code from
the MSI itself (msiinfo, from msitools).
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys

VERSION_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'app', 'Version.h')
IDENTIFIER = 'Nuxo.NuxoCursor'
MANIFEST_VERSION = '1.6.0'
DESCRIPTION = 'Decorates the mouse pointer with animated effects'


def version_h():
    """The string macros of app/Version.h, with the strings and macros that
    a value joins (as the preprocessor joins them) put together."""
    names = {}
    with open(VERSION_H, encoding='ascii') as f:
        for line in f:
            m = re.match(r'#define (NUXO_[A-Z_]+) (".*)$', line.strip())
            if not m:
                continue
            parts = re.findall(r'"([^"]*)"|(NUXO_[A-Z_]+)', m.group(2))
            names[m.group(1)] = ''.join(text or names.get(name, '') for text, name in parts)
    return names


def sha256(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 16), b''):
            h.update(block)
    return h.hexdigest()


def product_code(msi):
    out = subprocess.run(['msiinfo', 'export', msi, 'Property'], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        key, _, value = line.rstrip('\r').partition('\t')
        if key == 'ProductCode':
            return value
    raise SystemExit('manifests.py: %s has no ProductCode' % msi)


def q(text):
    """A YAML scalar in single quotes: nothing in it is read as syntax."""
    return "'" + text.replace("'", "''") + "'"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description='Write the winget and Scoop manifests of a release.')
    ap.add_argument('--version', required=True)
    ap.add_argument('--url', required=True, help='the address the release files lie under')
    ap.add_argument('--msi', required=True)
    ap.add_argument('--zip', required=True)
    ap.add_argument('--out', required=True)
    args = ap.parse_args(argv)
    if not re.fullmatch(r'\d+\.\d+\.\d+', args.version):
        sys.stderr.write('manifests.py: version %r is not MAJOR.MINOR.PATCH\n' % args.version)
        return 2
    names = version_h()
    product = names['NUXO_PRODUCT_NAME']
    publisher = names['NUXO_PUBLISHER_NAME']
    licence = names['NUXO_COPYRIGHT']
    base = args.url.rstrip('/')
    msi_url = base + '/' + os.path.basename(args.msi)
    zip_url = base + '/' + os.path.basename(args.zip)
    msi_hash = sha256(args.msi)
    zip_hash = sha256(args.zip)
    header = 'PackageIdentifier: %s\nPackageVersion: %s\n' % (IDENTIFIER, q(args.version))
    footer = 'ManifestVersion: %s\n' % MANIFEST_VERSION

    winget = os.path.join(args.out, 'winget')
    write(os.path.join(winget, IDENTIFIER + '.yaml'),
          header + 'DefaultLocale: en-US\nManifestType: version\n' + footer)
    write(os.path.join(winget, IDENTIFIER + '.installer.yaml'),
          header +
          'MinimumOSVersion: 10.0.0.0\n'
          'Installers:\n'
          '- Architecture: x64\n'
          '  InstallerType: msi\n'
          '  Scope: user\n'
          '  InstallerUrl: %s\n'
          '  InstallerSha256: %s\n'
          '  ProductCode: %s\n'
          '  UpgradeBehavior: install\n'
          '- Architecture: x64\n'
          '  InstallerType: zip\n'
          '  NestedInstallerType: portable\n'
          '  NestedInstallerFiles:\n'
          '  - RelativeFilePath: NuxoCursor\\NuxoCursor.exe\n'
          '  InstallerUrl: %s\n'
          '  InstallerSha256: %s\n'
          'ManifestType: installer\n' % (q(msi_url), msi_hash.upper(), q(product_code(args.msi)),
                                         q(zip_url), zip_hash.upper()) + footer)
    write(os.path.join(winget, IDENTIFIER + '.locale.en-US.yaml'),
          header +
          'PackageLocale: en-US\n'
          'Publisher: %s\n'
          'PackageName: %s\n'
          'License: %s\n'
          'ShortDescription: %s\n'
          'ManifestType: defaultLocale\n' % (q(publisher), q(product), q(licence), q(DESCRIPTION)) + footer)

    scoop = {
        'version': args.version,
        'description': DESCRIPTION,
        'homepage': base,
        'license': licence,
        'architecture': {'64bit': {'url': zip_url, 'hash': zip_hash}},
        'extract_dir': 'NuxoCursor',
        'shortcuts': [['NuxoCursor.exe', product]],
        'persist': 'Config.ini',
    }
    write(os.path.join(args.out, 'scoop', 'nuxo-cursor.json'), json.dumps(scoop, indent=4) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
