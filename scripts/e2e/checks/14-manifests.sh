#!/usr/bin/env bash
# The winget and Scoop manifests parse and carry the version, one download address and the SHA-256 of the MSI and the zip built.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"

name="the winget and Scoop manifests parse and hold this version, one download address and the hashes of the MSI and zip built"
why=$(python3 - "$E2E_REPO" <<'PY'
import hashlib, json, os, re, sys
import yaml

repo = sys.argv[1]
build = os.path.join(repo, 'build')
problems = []

def sha(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()

with open(os.path.join(repo, 'app', 'Version.h')) as f:
    version = re.search(r'#define NUXO_VERSION_STRING "(.*)"', f.read()).group(1)
msi = sha(os.path.join(build, 'NuxoCursor-win64.msi'))
zip_ = sha(os.path.join(build, 'NuxoCursor-win64.zip'))

winget = os.path.join(build, 'manifests', 'winget')
docs = {}
for kind, file in (('version', 'Nuxo.NuxoCursor.yaml'), ('installer', 'Nuxo.NuxoCursor.installer.yaml'),
                   ('defaultLocale', 'Nuxo.NuxoCursor.locale.en-US.yaml')):
    try:
        with open(os.path.join(winget, file)) as f:
            docs[kind] = yaml.safe_load(f)
    except Exception as e:
        problems.append('%s: %s' % (file, e))
        continue
    d = docs[kind]
    if d.get('ManifestType') != kind or d.get('PackageVersion') != version:
        problems.append('%s: type %r, version %r' % (file, d.get('ManifestType'), d.get('PackageVersion')))
urls = []
if 'installer' in docs:
    by_type = {i.get('InstallerType'): i for i in docs['installer'].get('Installers', [])}
    for kind, digest, file in (('msi', msi, 'NuxoCursor-win64.msi'), ('zip', zip_, 'NuxoCursor-win64.zip')):
        i = by_type.get(kind)
        if not i:
            problems.append('winget: no %s installer' % kind)
            continue
        if str(i.get('InstallerSha256', '')).lower() != digest:
            problems.append('winget %s: SHA-256 %s, the file has %s' % (kind, i.get('InstallerSha256'), digest))
        if not str(i.get('InstallerUrl', '')).endswith('/' + file):
            problems.append('winget %s: address %r' % (kind, i.get('InstallerUrl')))
        urls.append(i.get('InstallerUrl', ''))
    if not re.fullmatch(r'\{[0-9A-F-]{36}\}', str(by_type.get('msi', {}).get('ProductCode', ''))):
        problems.append('winget: product code %r' % by_type.get('msi', {}).get('ProductCode'))
try:
    with open(os.path.join(build, 'manifests', 'scoop', 'nuxo-cursor.json')) as f:
        scoop = json.load(f)
    x64 = scoop['architecture']['64bit']
    if scoop['version'] != version:
        problems.append('scoop: version %r' % scoop['version'])
    if x64['hash'].lower() != zip_:
        problems.append('scoop: SHA-256 %s, the zip has %s' % (x64['hash'], zip_))
    if not x64['url'].endswith('/NuxoCursor-win64.zip'):
        problems.append('scoop: address %r' % x64['url'])
    if scoop.get('persist') != 'Config.ini':
        problems.append('scoop: persists %r, not Config.ini' % scoop.get('persist'))
    urls.append(x64['url'])
except Exception as e:
    problems.append('scoop: %r' % e)
if len({u.rsplit('/', 1)[0] for u in urls}) > 1:
    problems.append('the files are downloaded from more than one address: %s' % urls)
print('; '.join(problems))
PY
) || why="${why:-the manifests could not be read (see the traceback above)}"
check "$name" "$why" [ -z "$why" ]
