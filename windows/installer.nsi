; The Rationary installer: the programs in a folder of their own under
; Program Files, a Start-menu entry, an uninstaller and its entry in
; Settings > Apps, and on request the folder on the system's PATH, so that
; rationary-cli runs in any terminal (the component "Add the folder to PATH",
; or /ADDTOPATH on the command line, with /S too). makensis gets VERSION
; (a.b.c.d), SOURCE (the folder of the files to install), OUTFILE and ICON on
; its command line.
; A 64-bit installer, as the programs are.
Target amd64-unicode
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!define PRODUCT "Rationary"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The system's environment, where PATH is kept for every user.
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "the ${PRODUCT} developers"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; PathWithout: $R0 a PATH, $R1 a folder -> $R2 the PATH without the entries
; that name the folder (with or without a final backslash, in any case) and
; without empty entries, $R3 "1" when there was such an entry, else "".
!macro PATH_WITHOUT UN
Function ${UN}PathWithout
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $R2 ""
  StrCpy $R3 ""
  StrCpy $R4 ""
  StrCpy $R5 0
  StrLen $R7 $R0
  ${Do}
    ${If} $R5 < $R7
      StrCpy $R6 $R0 1 $R5
    ${Else}
      StrCpy $R6 ";"
    ${EndIf}
    ${If} $R6 == ";"
      ${If} $R4 == $R1
      ${OrIf} $R4 == "$R1\"
        StrCpy $R3 1
      ${ElseIf} $R4 != ""
        ${If} $R2 == ""
          StrCpy $R2 $R4
        ${Else}
          StrCpy $R2 "$R2;$R4"
        ${EndIf}
      ${EndIf}
      StrCpy $R4 ""
    ${Else}
      StrCpy $R4 "$R4$R6"
    ${EndIf}
    IntOp $R5 $R5 + 1
  ${LoopWhile} $R5 <= $R7
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

; $R0 the system's PATH, or an error when it cannot be read whole with room
; for ";$INSTDIR": the installer's strings hold ${NSIS_MAX_STRLEN} characters,
; and a PATH written back from a cut copy would lose the rest.
!macro READ_PATH
  ClearErrors
  ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${IfNot} ${Errors}
    StrLen $R9 $R0
    StrLen $R8 $INSTDIR
    IntOp $R9 $R9 + $R8
    IntOp $R9 $R9 + 2
    ${If} $R9 >= ${NSIS_MAX_STRLEN}
      SetErrors
    ${EndIf}
  ${EndIf}
!macroend

Section "Rationary" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\rationary.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the ${PRODUCT} developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rationary.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Add the folder to PATH (rationary-cli in any terminal)" SecPath
  !insertmacro READ_PATH
  ${If} ${Errors}
    DetailPrint "PATH is left as it is: it is too long for the installer to change safely."
    MessageBox MB_OK|MB_ICONEXCLAMATION "The system's PATH is too long for the installer to change it safely, so it is left as it is. Add $INSTDIR to it yourself to run rationary-cli in any terminal." /SD IDOK
    SetErrorLevel 2
    Return
  ${EndIf}
  StrCpy $R1 "$INSTDIR"
  Call PathWithout
  ${If} $R3 == 1
    DetailPrint "$INSTDIR is on PATH already."
    Return
  ${EndIf}
  ${If} $R0 == ""
    StrCpy $R0 "$INSTDIR"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R0
  ; The uninstaller takes out only what the installer put in.
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  DetailPrint "Added $INSTDIR to PATH."
SectionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; /ADDTOPATH selects the PATH component, for a silent install (/S) too.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ADDTOPATH" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\rationary.exe"
  Delete "$INSTDIR\rationary-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\rationary-cli.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegDWORD $R8 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $R8 == 1
    !insertmacro READ_PATH
    ${IfNot} ${Errors}
      StrCpy $R1 "$INSTDIR"
      Call un.PathWithout
      ${If} $R3 == 1
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R2
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      ${EndIf}
    ${Else}
      DetailPrint "PATH is too long for the uninstaller to change safely: take $INSTDIR out of it yourself."
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
