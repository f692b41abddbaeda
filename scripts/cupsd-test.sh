#!/bin/sh
# A private print spooler for the test suites, sourced by scripts/test.sh:
#   quillmark_start_cupsd   starts a cupsd of its own in a fresh folder, adds the test queues and
#                           exports CUPS_SERVER (its local socket) for the tests;
#   quillmark_stop_cupsd    stops it and removes the folder.
# It never touches the machine's own spooler: its configuration, spool, logs and the socket all
# live in the folder. The queues print to files there, so the tests can read back what the
# spooler delivered. They go through a small backend of our own ("quillmarkfile:", in a server
# folder of links to the machine's filters and backends) rather than "file:" devices, to which
# the scheduler hands raw jobs to nobody:
#   QuillmarkPdf     generic PDF printer (the PPD that the filters package ships), the default
#   QuillmarkPhoto   a small photo printer of our own: a few sizes, custom sizes, a "(Z)" driver
# Runs as root on a fresh machine (cupsd then drops to the user lp), or as any user.

quillmark_start_cupsd() {
  if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
    echo "cupsd-test: cupsd is not installed; the print-system tests will skip" >&2
    return 0
  fi
  QUILLMARK_CUPSD_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-cupsd.XXXXXX") || return 1
  _d=$QUILLMARK_CUPSD_DIR
  mkdir -p "$_d/etc/ppd" "$_d/spool/tmp" "$_d/cache" "$_d/state/certs" "$_d/log" "$_d/out" "$_d/bin/backend"
  for _sub in /usr/lib/cups/*; do
    [ "$_sub" = /usr/lib/cups/backend ] || ln -s "$_sub" "$_d/bin/"
  done
  for _backend in /usr/lib/cups/backend/*; do
    ln -s "$_backend" "$_d/bin/backend/"
  done
  cat >"$_d/bin/backend/quillmarkfile" <<'EOF'
#!/bin/sh
# Writes the job to the file that its device URI names (quillmarkfile:/path).
if [ $# -eq 0 ]; then
  echo 'file quillmarkfile "Unknown" "Quillmark test file"'
  exit 0
fi
_out=${DEVICE_URI#quillmarkfile:}
if [ $# -ge 6 ]; then cat "$6" >"$_out.part"; else cat >"$_out.part"; fi && mv "$_out.part" "$_out"
EOF
  chmod 0755 "$_d/bin/backend/quillmarkfile"

  if [ "$(id -u)" = 0 ]; then
    # cupsd refuses to run filters as root; the folders it writes must belong to lp.
    _user="User lp
Group lp
SystemGroup lpadmin root"
    getent group lpadmin >/dev/null 2>&1 || groupadd -r lpadmin 2>/dev/null || true
  else
    _user="SystemGroup $(id -gn)"
  fi

  cat >"$_d/etc/cups-files.conf" <<EOF
$_user
FileDevice Yes
ServerRoot $_d/etc
RequestRoot $_d/spool
TempDir $_d/spool/tmp
CacheDir $_d/cache
StateDir $_d/state
AccessLog $_d/log/access_log
ErrorLog $_d/log/error_log
PageLog $_d/log/page_log
ServerBin $_d/bin
DataDir /usr/share/cups
EOF

  cat >"$_d/etc/cupsd.conf" <<EOF
LogLevel ${QUILLMARK_CUPSD_LOGLEVEL:-warn}
Listen $_d/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 0
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF

  # The photo printer: sizes with and without a Windows paper number, custom sizes and margins.
  cat >"$_d/etc/quillmark-photo.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QMPHOTO.PPD"
*Manufacturer: "Quillmark"
*Product: "(Quillmark Test Photo)"
*ModelName: "Quillmark Test Photo"
*ShortNickName: "Quillmark Test Photo (Z)"
*NickName: "Quillmark Test Photo (Z)"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-pdf 0 -"
*HWMargins: 0 0 0 0
*VariablePaperSize: True
*MaxMediaWidth: "864"
*MaxMediaHeight: "1728"
*ParamCustomPageSize Width: 1 points 252 864
*ParamCustomPageSize Height: 2 points 360 1728
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
*CustomPageSize True: ""
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: 4x6
*PageSize 4x6/4x6 in: "<</PageSize[288 432]>>setpagedevice"
*PageSize 5x7/5x7 in: "<</PageSize[360 504]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: 4x6
*PageRegion 4x6/4x6 in: "<</PageSize[288 432]>>setpagedevice"
*PageRegion 5x7/5x7 in: "<</PageSize[360 504]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: 4x6
*ImageableArea 4x6/4x6 in: "0 0 288 432"
*ImageableArea 5x7/5x7 in: "0 0 360 504"
*ImageableArea Letter/Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: 4x6
*PaperDimension 4x6/4x6 in: "288 432"
*PaperDimension 5x7/5x7 in: "360 504"
*PaperDimension Letter/Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 30 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: "<</cupsColorSpace 1>>setpagedevice"
*ColorModel Gray/Grayscale: "<</cupsColorSpace 0>>setpagedevice"
*CloseUI: *ColorModel
*cupsICCProfile RGB../Color: "/usr/share/color/icc/quillmark-test-photo.icc"
*DefaultFont: Courier
*Font Courier: Standard "(1.05)" Standard ROM
EOF

  if [ "$(id -u)" = 0 ]; then
    chown -R lp:lp "$_d/spool" "$_d/cache" "$_d/state" "$_d/log" "$_d/out"
    chmod 0755 "$_d"
  fi

  /usr/sbin/cupsd -f -c "$_d/etc/cupsd.conf" -s "$_d/etc/cups-files.conf" >"$_d/log/cupsd.out" 2>&1 &
  QUILLMARK_CUPSD_PID=$!
  CUPS_SERVER=$_d/cups.sock
  export CUPS_SERVER

  _i=0
  while ! lpstat -r >/dev/null 2>&1; do
    _i=$((_i + 1))
    if [ $_i -gt 100 ] || ! kill -0 "$QUILLMARK_CUPSD_PID" 2>/dev/null; then
      echo "cupsd-test: the private cupsd did not start; the print-system tests will skip" >&2
      cat "$_d/log/cupsd.out" "$_d/log/error_log" 2>/dev/null >&2
      quillmark_stop_cupsd
      return 0
    fi
    sleep 0.1
  done

  # lpadmin warns on every PPD that drivers are deprecated: its chatter goes to the log. A
  # scheduler that has only just started may refuse the first requests, so each is tried again.
  for _queue in "QuillmarkPdf /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd" \
                "QuillmarkPhoto $_d/etc/quillmark-photo.ppd"; do
    set -- $_queue
    _i=0
    until lpadmin -p "$1" -E -v "quillmarkfile:$_d/out/$1.out" -P "$2" 2>>"$_d/log/lpadmin.out"; do
      _i=$((_i + 1))
      if [ $_i -ge 10 ]; then
        echo "cupsd-test: the test queue $1 could not be made; the print-system tests will skip" >&2
        cat "$_d/log/lpadmin.out" "$_d/log/error_log" 2>/dev/null >&2
        quillmark_stop_cupsd
        return 0
      fi
      sleep 0.5
    done
  done
  lpadmin -d QuillmarkPdf 2>>"$_d/log/lpadmin.out" || true
  echo "cupsd-test: private cupsd on $CUPS_SERVER (queues QuillmarkPdf, QuillmarkPhoto)" >&2
}

quillmark_stop_cupsd() {
  if [ -n "${QUILLMARK_CUPSD_PID:-}" ]; then
    kill "$QUILLMARK_CUPSD_PID" 2>/dev/null || true
    wait "$QUILLMARK_CUPSD_PID" 2>/dev/null || true
    QUILLMARK_CUPSD_PID=
  fi
  unset CUPS_SERVER
  if [ -n "${QUILLMARK_CUPSD_DIR:-}" ]; then
    rm -rf "$QUILLMARK_CUPSD_DIR"
    QUILLMARK_CUPSD_DIR=
  fi
}
