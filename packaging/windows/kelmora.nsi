; Kelmora's installer: one user's install without administrator rights, into
; %LOCALAPPDATA%\Programs\Kelmora, with a Start-menu entry and an uninstaller that takes
; away exactly what was put there. Made by the target windows-package:
;   makensis -DVERSION=0.1.0 -DSOURCE=portable-folder -DOUTFILE=setup.exe kelmora.nsi
; Silent: setup.exe /S [/D=folder], uninstall.exe /S.
; A 64-bit installer for the 64-bit programs: it runs wherever they do, Wine without its
; 32-bit half included.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelmora"

Name "Kelmora"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kelmora"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Kelmora"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Kelmora"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 Kelmora developers"

!define MUI_ICON "${SOURCE}/kelmora.ico"
!define MUI_UNICON "${SOURCE}/kelmora.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelmora.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${SOURCE}/kelmora.exe"
    File "${SOURCE}/kelmora-cli.exe"
    File "${SOURCE}/qt.conf"
    File "${SOURCE}/kelmora.ico"
    File "${SOURCE}/README.txt"
    SetOutPath "$INSTDIR\translations"
    File "${SOURCE}/translations/qtbase_ru.qm"
    SetOutPath "$INSTDIR"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Kelmora.lnk" "$INSTDIR\kelmora.exe" "" "$INSTDIR\kelmora.ico" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kelmora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelmora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelmora.ico"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; File by file, never the whole folder: the user may have chosen one that holds files of
; their own.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Kelmora.lnk"
    Delete "$INSTDIR\kelmora.exe"
    Delete "$INSTDIR\kelmora-cli.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\kelmora.ico"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\translations\qtbase_ru.qm"
    RMDir "$INSTDIR\translations"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
