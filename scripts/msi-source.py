#!/usr/bin/env python3
"""Writes the installer's source (WiX XML, as Debian's wixl reads it) for the
staged release folder, so that every file of the folder is installed.

    python3 scripts/msi-source.py STAGE ICON OUT.wxs [VERSION]

The product's name, publisher and version are those of the program's
resources (app/Version.h); VERSION, for the tests' upgrades, replaces the
version.

The installer is per user and needs no administrator: it installs into
%LOCALAPPDATA%\\Programs\\Nuxo Cursor, a folder the user may write, so the
program keeps its Config.ini beside itself as it does when unzipped. It adds
a Start-menu shortcut and an Apps & features entry with the program's icon;
uninstalling removes them with the program's files and the autostart value
the program writes when it ends. A newer installer replaces an
older one in place (one entry, Config.ini kept: the installer never made it,
so it never removes it). A running copy is ended before files are replaced
or removed, so nothing waits for a restart.

Component and directory ids and GUIDs are derived from the file's path in
the folder, so they stay the same from one version to the next, as the
installer's upgrade rules want.
"""

import os
import re
import sys
import uuid
from xml.sax.saxutils import quoteattr

# Fixed for the life of the product: every version shares it, so a newer
# installer finds and replaces an older one.
UPGRADE_CODE = '6f0c2b3e-5a41-4d8e-9b27-3c1e8a90d4f1'
# The namespace the component GUIDs are drawn from.
COMPONENT_NAMESPACE = uuid.UUID('b8a3f1d2-7c64-4e0b-a1f9-52d0c6e7a183')

VERSION_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'app', 'Version.h')
RUN_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
OWN_KEY = r'Software\Nuxo Cursor'


def ident(prefix, relative):
    """An id the installer tables accept (letters, digits, '_', '.'; at most
    72 characters), unique for the path."""
    tail = re.sub(r'[^A-Za-z0-9_.]', '_', relative)
    key = uuid.uuid5(COMPONENT_NAMESPACE, prefix + ':' + relative).hex[:8]
    return ('%s_%s_%s' % (prefix, key, tail))[:72]


def guid(relative):
    return str(uuid.uuid5(COMPONENT_NAMESPACE, 'component:' + relative)).upper()


def version_h():
    """The string macros of app/Version.h that the resources use."""
    names = {}
    with open(VERSION_H, encoding='ascii') as f:
        for line in f:
            m = re.match(r'#define (NUXO_[A-Z_]+) "(.*)"$', line.strip())
            if m:
                names[m.group(1)] = m.group(2)
    return names


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write('usage: msi-source.py STAGE ICON OUT.wxs [VERSION]\n')
        return 2
    stage, icon, out = argv[:3]
    names = version_h()
    product = names['NUXO_PRODUCT_NAME']
    publisher = names['NUXO_PUBLISHER_NAME']
    version = argv[3] if len(argv) == 4 else names['NUXO_VERSION_STRING']
    if not re.fullmatch(r'\d+\.\d+\.\d+', version):
        sys.stderr.write('msi-source.py: version %r is not MAJOR.MINOR.PATCH\n' % version)
        return 2
    if not os.path.isfile(os.path.join(stage, 'NuxoCursor.exe')):
        sys.stderr.write('msi-source.py: %s holds no NuxoCursor.exe\n' % stage)
        return 2

    # wixl finds sources by paths relative to the source file's folder.
    base = os.path.dirname(os.path.abspath(out))
    lines = []
    emit = lines.append
    components = []

    def folder(path, relative, depth):
        pad = '  ' * depth
        entries = sorted(os.listdir(path))
        for name in entries:
            full = os.path.join(path, name)
            rel = name if not relative else relative + '/' + name
            if os.path.isdir(full):
                emit('%s<Directory Id=%s Name=%s>' % (pad, quoteattr(ident('dir', rel)), quoteattr(name)))
                folder(full, rel, depth + 1)
                emit('%s</Directory>' % pad)
        for name in entries:
            full = os.path.join(path, name)
            rel = name if not relative else relative + '/' + name
            if os.path.isdir(full):
                continue
            cid = ident('cmp', rel)
            components.append(cid)
            fid = 'NuxoCursor.exe' if rel == 'NuxoCursor.exe' else ident('fil', rel)
            emit('%s<Component Id=%s Guid=%s>' % (pad, quoteattr(cid), quoteattr(guid(rel))))
            emit('%s  <File Id=%s Source=%s KeyPath="yes"/>' % (pad, quoteattr(fid), quoteattr(os.path.relpath(full, base))))
            emit('%s</Component>' % pad)
        # Each folder of ours goes when it is empty at uninstall (Config.ini,
        # which the user's choices made, keeps the program's folder).
        cid = ident('rmd', relative or '.')
        components.append(cid)
        emit('%s<Component Id=%s Guid=%s>' % (pad, quoteattr(cid), quoteattr(guid('folder:' + (relative or '.')))))
        emit('%s  <RemoveFolder Id=%s On="uninstall"/>' % (pad, quoteattr(ident('rmf', relative or '.'))))
        emit('%s  <RegistryValue Root="HKCU" Key=%s Name=%s Type="integer" Value="1" KeyPath="yes"/>'
             % (pad, quoteattr(OWN_KEY + r'\Folders'), quoteattr(relative or '.')))
        emit('%s</Component>' % pad)

    folder(stage, '', 5)
    tree = '\n'.join(lines)
    refs = '\n'.join('      <ComponentRef Id=%s/>' % quoteattr(c) for c in components)

    wxs = '''<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="{product}" Language="1033" Version="{version}"
           Manufacturer="{publisher}" UpgradeCode="{upgrade}">
    <Package Description="{product} {version}" Manufacturer="{publisher}"
             InstallerVersion="500" Compressed="yes" InstallScope="perUser"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of [ProductName] is already installed."/>
    <MediaTemplate EmbedCab="yes"/>

    <Icon Id="NuxoCursor.ico" SourceFile="{icon}"/>
    <Property Id="ARPPRODUCTICON" Value="NuxoCursor.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPNOREPAIR" Value="1"/>

    <!-- A running copy holds its files: it is ended before any file is
         replaced or removed (an upgrade, an uninstall), so that nothing
         waits for a restart. Nothing to end on a first install. -->
    <CustomAction Id="FindTaskkill" Property="TASKKILL" Value="[System64Folder]taskkill.exe"/>
    <CustomAction Id="EndRunningCopy" Property="TASKKILL" ExeCommand="/F /IM NuxoCursor.exe"
                  Execute="immediate" Return="ignore"/>
    <!-- The autostart value is the program's own (it writes it when it
         ends); uninstalling takes it away, an upgrade keeps it. The value
         is not installed as a registry entry of ours: the installer would
         then delete the whole Run key when it is left empty. -->
    <CustomAction Id="FindReg" Property="REGEXE" Value="[System64Folder]reg.exe"/>
    <CustomAction Id="RemoveAutostart" Property="REGEXE"
                  ExeCommand="delete &quot;{run_key}&quot; /v &quot;{product}&quot; /f"
                  Execute="immediate" Return="ignore"/>
    <InstallExecuteSequence>
      <Custom Action="FindTaskkill" After="InstallValidate">Installed OR WIX_UPGRADE_DETECTED</Custom>
      <Custom Action="EndRunningCopy" After="FindTaskkill">Installed OR WIX_UPGRADE_DETECTED</Custom>
      <Custom Action="FindReg" After="EndRunningCopy">REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE</Custom>
      <Custom Action="RemoveAutostart" After="FindReg">REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE</Custom>
      <RemoveExistingProducts After="RemoveAutostart"/>
    </InstallExecuteSequence>

    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="ProgramsFolder" Name="Programs">
          <Directory Id="INSTALLDIR" Name="{product}">
{tree}
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenuShortcut" Guid="{shortcut_guid}">
          <Shortcut Id="StartMenuShortcut" Name="{product}" Description="Decorates the mouse pointer"
                    Target="[INSTALLDIR]NuxoCursor.exe" WorkingDirectory="INSTALLDIR"
                    Icon="NuxoCursor.ico" Advertise="no"/>
          <RegistryValue Root="HKCU" Key="{own_key}" Name="StartMenuShortcut" Type="integer" Value="1"
                         KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>

    <Feature Id="Program" Title="{product}" Level="1">
{refs}
      <ComponentRef Id="StartMenuShortcut"/>
    </Feature>
  </Product>
</Wix>
'''.format(product=product, publisher=publisher, version=version, upgrade=UPGRADE_CODE, icon=os.path.relpath(icon, base),
           tree=tree, refs=refs, own_key=OWN_KEY, run_key=RUN_KEY,
           shortcut_guid=guid('shortcut'))
    with open(out, 'w', encoding='utf-8') as f:
        f.write(wxs)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
