<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>NQXPrintConst</name>
    <message>
        <source>Bad units value: only unAuto, unMillimeters, unInches alowed</source>
        <translation>Ungültige Maßeinheit: nur unAuto, unMillimeters, unInches sind erlaubt</translation>
    </message>
    <message>
        <source>Invalid (or not set) default system printer</source>
        <translation>Ungültiger (oder nicht festgelegter) Standarddrucker des Systems</translation>
    </message>
    <message>
        <source>Given listener already exists in listeners collection</source>
        <translation>Der angegebene Listener ist bereits in der Liste der Listener</translation>
    </message>
    <message>
        <source>Given listener not found</source>
        <translation>Der angegebene Listener wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Not allowed to create margins manually</source>
        <translation>Ränder dürfen nicht von Hand erzeugt werden</translation>
    </message>
    <message>
        <source>Bad margins rectangle given</source>
        <translation>Ungültiges Rechteck für die Ränder angegeben</translation>
    </message>
    <message>
        <source>You should call PreparePages before this method</source>
        <translation>Vor dieser Methode muss PreparePages aufgerufen werden</translation>
    </message>
    <message>
        <source>You should call FinalizePages before this method</source>
        <translation>Vor dieser Methode muss FinalizePages aufgerufen werden</translation>
    </message>
    <message>
        <source>You should call BeginDoc before this method</source>
        <translation>Vor dieser Methode muss BeginDoc aufgerufen werden</translation>
    </message>
    <message>
        <source>You should call EndDoc before this method</source>
        <translation>Vor dieser Methode muss EndDoc aufgerufen werden</translation>
    </message>
    <message>
        <source>Bad pages range: [%d, %d]. Valid range: [0, %d]</source>
        <translation>Ungültiger Seitenbereich: [%d, %d]. Gültiger Bereich: [0, %d]</translation>
    </message>
    <message>
        <source>Printer property must be assigned before a call to this method</source>
        <translation>Die Eigenschaft Printer muss vor dem Aufruf dieser Methode zugewiesen sein</translation>
    </message>
    <message>
        <source>You must PreparePages before this method</source>
        <translation>Vor dieser Methode muss PreparePages aufgerufen werden</translation>
    </message>
    <message>
        <source>You must call FinalizePages before this method</source>
        <translation>Vor dieser Methode muss FinalizePages aufgerufen werden</translation>
    </message>
    <message>
        <source>Printer property should be assigned for this operation</source>
        <translation>Für diesen Vorgang muss die Eigenschaft Printer zugewiesen sein</translation>
    </message>
    <message>
        <source>Argument can not be nil</source>
        <translation>Das Argument darf nicht nil sein</translation>
    </message>
    <message>
        <source>Bad argument given</source>
        <translation>Ungültiges Argument angegeben</translation>
    </message>
    <message>
        <source>Doc element renderer does not support the element type</source>
        <translation>Der Renderer für Dokumentelemente unterstützt diesen Elementtyp nicht</translation>
    </message>
    <message>
        <source>Scale should be greater than zero</source>
        <translation>Der Maßstab muss größer als null sein</translation>
    </message>
    <message>
        <source>Current page should be in bounds: [0..%d]. Printer does&apos;nt have such page: %d</source>
        <translation>Die aktuelle Seite muss im Bereich [0..%d] liegen. Der Drucker hat keine Seite %d</translation>
    </message>
    <message>
        <source>Margin should be more than zero</source>
        <translation>Der Rand muss größer als null sein</translation>
    </message>
    <message>
        <source>PrintHelper property of TNQXPrintPreviewPanel should be assigned for this method</source>
        <translation>Für diese Methode muss die Eigenschaft PrintHelper von TNQXPrintPreviewPanel zugewiesen sein</translation>
    </message>
    <message>
        <source>File %s already exists. Overwrite?</source>
        <translation>Die Datei %s gibt es bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Wmf files (*.wmf)|*.wmf</source>
        <translation>WMF-Dateien (*.wmf)|*.wmf</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Page settings</source>
        <translation>Seiteneinstellungen</translation>
    </message>
    <message>
        <source>Save page</source>
        <translation>Seite speichern</translation>
    </message>
    <message>
        <source>Scale to 100%</source>
        <translation>Maßstab 100 %</translation>
    </message>
    <message>
        <source>Text width</source>
        <translation>Textbreite</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Two pages</source>
        <translation>Zwei Seiten</translation>
    </message>
    <message>
        <source>Multiple pages</source>
        <translation>Mehrere Seiten</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>To first page</source>
        <translation>Zur ersten Seite</translation>
    </message>
    <message>
        <source>To prev page</source>
        <translation>Zur vorigen Seite</translation>
    </message>
    <message>
        <source>To next page</source>
        <translation>Zur nächsten Seite</translation>
    </message>
    <message>
        <source>To last page</source>
        <translation>Zur letzten Seite</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Seitennummer</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Page %d of %d</source>
        <translation>Seite %d von %d</translation>
    </message>
    <message>
        <source>Scale: %d</source>
        <translation>Maßstab: %d</translation>
    </message>
    <message>
        <source>%d mm x %d mm</source>
        <translation>%d mm × %d mm</translation>
    </message>
    <message>
        <source>%f x %f</source>
        <translation>%f × %f</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Größe</translation>
    </message>
    <message>
        <source>&amp;Feed</source>
        <translation>&amp;Zufuhr</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>P&amp;ortrait</source>
        <translation>&amp;Hochformat</translation>
    </message>
    <message>
        <source>&amp;Landscape</source>
        <translation>&amp;Querformat</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>Ränder</translation>
    </message>
    <message>
        <source>L&amp;eft:</source>
        <translation>&amp;Links:</translation>
    </message>
    <message>
        <source>&amp;Right:</source>
        <translation>&amp;Rechts:</translation>
    </message>
    <message>
        <source>&amp;Top:</source>
        <translation>&amp;Oben:</translation>
    </message>
    <message>
        <source>&amp;Bottom:</source>
        <translation>&amp;Unten:</translation>
    </message>
    <message>
        <source>Header...</source>
        <translation>Kopfzeile...</translation>
    </message>
    <message>
        <source>Footer...</source>
        <translation>Fußzeile...</translation>
    </message>
    <message>
        <source>Edit page header</source>
        <translation>Kopfzeile bearbeiten</translation>
    </message>
    <message>
        <source>Edit page footer</source>
        <translation>Fußzeile bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Header</source>
        <translation>&amp;Kopfzeile</translation>
    </message>
    <message>
        <source>Foo&amp;ter</source>
        <translation>&amp;Fußzeile</translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation>&amp;Drucker</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <source>Un&amp;derline</source>
        <translation>Unter&amp;strichen</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>&amp;Linksbündig</translation>
    </message>
    <message>
        <source>&amp;Center</source>
        <translation>&amp;Zentriert</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>&amp;Rechtsbündig</translation>
    </message>
    <message>
        <source>Select &amp;Font...</source>
        <translation>Schrift&amp;art wählen...</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Rück&amp;gängig</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Current page</source>
        <translation>Aktuelle Seite</translation>
    </message>
    <message>
        <source>Total pages</source>
        <translation>Seitenanzahl</translation>
    </message>
    <message>
        <source>Document title</source>
        <translation>Dokumenttitel</translation>
    </message>
    <message>
        <source>Automatically select</source>
        <translation>Automatisch wählen</translation>
    </message>
    <message>
        <source>left</source>
        <translation>linke</translation>
    </message>
    <message>
        <source>top</source>
        <translation>obere</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechte</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>untere</translation>
    </message>
    <message>
        <source>The %s margin is not a number.</source>
        <translation>Der %s Rand ist keine Zahl.</translation>
    </message>
    <message>
        <source>The %s margin is smaller than the printer allows (%s).</source>
        <translation>Der %s Rand ist kleiner, als der Drucker erlaubt (%s).</translation>
    </message>
    <message>
        <source>The left and right margins leave no printable width.</source>
        <translation>Der linke und der rechte Rand lassen keine druckbare Breite übrig.</translation>
    </message>
    <message>
        <source>The top and bottom margins leave no printable height.</source>
        <translation>Der obere und der untere Rand lassen keine druckbare Höhe übrig.</translation>
    </message>
    <message>
        <source>Edit template</source>
        <translation>Vorlage bearbeiten</translation>
    </message>
    <message>
        <source>Undo|Reverts the last action</source>
        <translation>Rückgängig|Nimmt die letzte Aktion zurück</translation>
    </message>
    <message>
        <source>Open|Opens an existing file</source>
        <translation>Öffnen|Öffnet eine vorhandene Datei</translation>
    </message>
    <message>
        <source>Save As|Saves the active file with a new name</source>
        <translation>Speichern unter|Speichert die aktive Datei unter einem neuen Namen</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Align Left|Aligns text at the left indent</source>
        <translation>Linksbündig|Richtet den Text am linken Einzug aus</translation>
    </message>
    <message>
        <source>Center|Centers text between margins</source>
        <translation>Zentriert|Zentriert den Text zwischen den Rändern</translation>
    </message>
    <message>
        <source>Align Right|Aligns text at the right indent</source>
        <translation>Rechtsbündig|Richtet den Text am rechten Einzug aus</translation>
    </message>
    <message>
        <source>Font Select</source>
        <translation>Schriftart wählen</translation>
    </message>
    <message>
        <source>Insert field</source>
        <translation>Feld einfügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Rich text files</source>
        <translation>Rich-Text-Dateien</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>Printer setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Standort</translation>
    </message>
    <message>
        <source>%s (default)</source>
        <translation>%s (Standard)</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>No printer is installed.</source>
        <translation>Es ist kein Drucker installiert.</translation>
    </message>
    <message>
        <source>&amp;Two-sided</source>
        <translation>&amp;Beidseitig</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Lange Kante</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Kurze Kante</translation>
    </message>
    <message>
        <source>&amp;Colour</source>
        <translation>&amp;Farbe</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Grey scale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find text (Ctrl+F); Enter: next, Shift+Enter: previous</source>
        <translation>Text suchen (Strg+F); Eingabe: nächster, Umschalt+Eingabe: voriger Treffer</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%d of %d</source>
        <translation>%d von %d</translation>
    </message>
</context>
<context>
    <name>printvane</name>
    <message>
        <source>Usage: printvane [options] FILE
Lays FILE out on printed pages with a header and footer, then writes the
pages to files or prints them. FILE is plain text; .rtf is rich text;
.csv and .tsv are tables whose first row is the header row; - reads
standard input (rich text when it starts with {\rtf).

Output:
  -o, --output FILE       .pdf: all pages in one file; .wmf .emf .svg .png:
                          one file per page, NAME-1.EXT, NAME-2.EXT, ...;
                          - writes the PDF to standard output
  -P, --printer [NAME]    print on that system printer; without NAME (or
                          as the last option before FILE) the default one
  --pages A-B             only these pages (from 1; A-, -B and N work too)
  --copies N              copies to print
  --count                 print the number of pages and exit
  --layout-json           print the pages and their parts as JSON and exit
  --preview               show the pages in the print preview window
  --preview-snapshot PNG  open the preview, save the window as PNG, close it

Page:
  --title T               the document title (default: the file&apos;s name)
  --header FILE           header template, RTF or text; the fields [Page],
  --footer FILE           [PagesCount], [Title], [Date], [DateTime] work
  --no-header, --no-footer
                          default header: the title over &quot;Page [Page] of
                          [PagesCount]&quot;; default footer: the page line
  --units mm|in           units of --margins (default: the locale&apos;s)
  --margins L,T,R,B       page margins
  --paper A3|A4|A5|Letter|Legal|WxH(mm|in)
                          the sheet (default: the printer&apos;s own; for files
                          %3, from the locale)
  --landscape             turn the sheet sideways

Text:
  --font &quot;FAMILY,SIZE[,bold][,italic]&quot;
                          default &quot;Liberation Mono,10&quot; for text,
                          &quot;Liberation Sans,10&quot; for tables
  --align left|right|center|justify
  --tab-size N            columns per tab stop (default 8)
  --reflow                let text run on across its line breaks
  --type text|rtf|csv|tsv read FILE as this type whatever its name

  -h, --help              this text
  --version               the version

Pages written to files are laid out on %3 paper at 600 dpi, unless
-P names the printer whose sheet to use. Errors go to standard error in
one line, with exit status 2; nothing is left half-written, and an
interruption removes the hidden files being written. Inputs larger
than %1 MB and documents of more than %2 pages are refused.
</source>
        <translation>Aufruf: printvane [Optionen] DATEI
Setzt DATEI mit Kopf- und Fußzeile auf Druckseiten und schreibt die Seiten
dann in Dateien oder druckt sie. DATEI ist reiner Text; .rtf ist Rich Text;
.csv und .tsv sind Tabellen, deren erste Zeile die Kopfzeile ist; - liest
die Standardeingabe (Rich Text, wenn sie mit {\rtf beginnt).

Ausgabe:
  -o, --output DATEI      .pdf: alle Seiten in einer Datei; .wmf .emf .svg
                          .png: eine Datei je Seite, NAME-1.EXT, NAME-2.EXT,
                          ...; - schreibt das PDF auf die Standardausgabe
  -P, --printer [NAME]    auf diesem Systemdrucker drucken; ohne NAME (oder
                          als letzte Option vor DATEI) auf dem Standarddrucker
  --pages A-B             nur diese Seiten (ab 1; auch A-, -B und N)
  --copies N              Anzahl der Exemplare
  --count                 die Seitenzahl ausgeben und beenden
  --layout-json           Seiten und Teile als JSON ausgeben und beenden
  --preview               die Seiten im Fenster der Druckvorschau zeigen
  --preview-snapshot PNG  die Vorschau öffnen, das Fenster als PNG speichern
                          und wieder schließen

Seite:
  --title T               der Titel des Dokuments (Vorgabe: der Dateiname)
  --header DATEI          Vorlage der Kopf- bzw. Fußzeile, RTF oder Text; die
  --footer DATEI          Felder [Page], [PagesCount], [Title], [Date] und
                          [DateTime] werden ausgefüllt
  --no-header, --no-footer
                          Kopfzeile ohne Vorlage: der Titel über &quot;Page [Page]
                          of [PagesCount]&quot;; Fußzeile: die Zeile mit der Seite
  --units mm|in           Einheit von --margins (Vorgabe: die der Sprache)
  --margins L,T,R,B       Seitenränder links, oben, rechts, unten
  --paper A3|A4|A5|Letter|Legal|WxH(mm|in)
                          das Blatt (Vorgabe: das des Druckers; für Dateien
                          %3, nach der Spracheinstellung)
  --landscape             das Blatt quer legen

Text:
  --font &quot;FAMILY,SIZE[,bold][,italic]&quot;
                          Vorgabe &quot;Liberation Mono,10&quot; für Text,
                          &quot;Liberation Sans,10&quot; für Tabellen
  --align left|right|center|justify
  --tab-size N            Spalten je Tabulatorschritt (Vorgabe 8)
  --reflow                Text über seine Zeilenumbrüche hinweg fließen lassen
  --type text|rtf|csv|tsv DATEI als diesen Typ lesen, wie immer sie heißt

  -h, --help              dieser Text
  --version               die Version

In Dateien geschriebene Seiten werden auf %3-Papier mit 600 dpi gesetzt,
außer -P nennt den Drucker, dessen Blatt gilt. Fehler stehen in einer Zeile
auf der Standardfehlerausgabe, mit dem Exit-Status 2; nichts bleibt halb
geschrieben, und bei einer Unterbrechung werden die verborgenen Dateien,
die gerade entstehen, entfernt. Eingaben über %1 MB und Dokumente mit mehr
als %2 Seiten werden abgelehnt.
</translation>
    </message>
    <message>
        <source>%1 needs a whole number of at least 1, not %2</source>
        <translation>%1 braucht eine ganze Zahl ab 1, nicht %2</translation>
    </message>
    <message>
        <source>bad page range %1: give A-B, A-, -B or N (pages count from 1)</source>
        <translation>ungültiger Seitenbereich %1: A-B, A-, -B oder N angeben (Seiten zählen ab 1)</translation>
    </message>
    <message>
        <source>bad margins %1: give four numbers LEFT,TOP,RIGHT,BOTTOM</source>
        <translation>ungültige Ränder %1: vier Zahlen LINKS,OBEN,RECHTS,UNTEN angeben</translation>
    </message>
    <message>
        <source>bad font %1: give &quot;FAMILY,SIZE[,bold][,italic]&quot;</source>
        <translation>ungültige Schrift %1: &quot;FAMILIE,GRÖSSE[,bold][,italic]&quot; angeben</translation>
    </message>
    <message>
        <source>bad paper %1: each side must be %2 to %3 mm</source>
        <translation>ungültiges Papier %1: jede Seite muss %2 bis %3 mm lang sein</translation>
    </message>
    <message>
        <source>bad paper %1: give A3, A4, A5, Letter, Legal or WIDTHxHEIGHT with mm or in (210x297mm)</source>
        <translation>ungültiges Papier %1: A3, A4, A5, Letter, Legal oder BREITExHÖHE mit mm oder in angeben (210x297mm)</translation>
    </message>
    <message>
        <source>%1 takes %2, not %3</source>
        <translation>%1 nimmt %2, nicht %3</translation>
    </message>
    <message>
        <source>no input file (give FILE, or - for standard input; see --help)</source>
        <translation>keine Eingabedatei (DATEI angeben, oder - für die Standardeingabe; siehe --help)</translation>
    </message>
    <message>
        <source>one input file at a time, not %1 (%2)</source>
        <translation>nur eine Eingabedatei auf einmal, nicht %1 (%2)</translation>
    </message>
    <message>
        <source>nothing to do: give -o FILE, -P [PRINTER], --preview, --count or --layout-json</source>
        <translation>nichts zu tun: -o DATEI, -P [DRUCKER], --preview, --count oder --layout-json angeben</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB, the most printvane reads from one input</source>
        <translation>%1 ist größer als %2 MB, das Meiste, was printvane aus einer Eingabe liest</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>cannot read %1: it is a directory</source>
        <translation>%1 kann nicht gelesen werden: es ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>die Standardeingabe</translation>
    </message>
    <message>
        <source>unknown type: %1 holds binary data (--type text prints it anyway)</source>
        <translation>unbekannter Typ: %1 enthält Binärdaten (--type text druckt sie trotzdem)</translation>
    </message>
    <message>
        <source>%1 is not rich text: it does not start with {\rtf</source>
        <translation>%1 ist kein Rich Text: es beginnt nicht mit {\rtf</translation>
    </message>
    <message>
        <source>%1 has more than %2 lines, the most printvane reads from one input</source>
        <translation>%1 hat mehr als %2 Zeilen, das Meiste, was printvane aus einer Eingabe liest</translation>
    </message>
    <message>
        <source>%1 has more than %2 fields, the most table cells printvane lays out</source>
        <translation>%1 hat mehr als %2 Felder, die meisten Tabellenzellen, die printvane setzt</translation>
    </message>
    <message>
        <source>%1 holds binary data: give a text or rich-text template</source>
        <translation>%1 enthält Binärdaten: eine Vorlage als Text oder Rich Text angeben</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>es ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>it is a block device</source>
        <translation>es ist ein blockorientiertes Gerät</translation>
    </message>
    <message>
        <source>it is a socket</source>
        <translation>es ist ein Socket</translation>
    </message>
    <message>
        <source>it is a FIFO</source>
        <translation>es ist ein FIFO</translation>
    </message>
    <message>
        <source>it is a character device</source>
        <translation>es ist ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>unknown output type %1: give a name ending in .pdf, .wmf, .emf, .svg or .png</source>
        <translation>unbekannter Ausgabetyp %1: einen Namen auf .pdf, .wmf, .emf, .svg oder .png angeben</translation>
    </message>
    <message>
        <source>the output %1 is %2: give another output name</source>
        <translation>die Ausgabe %1 ist %2: einen anderen Ausgabenamen angeben</translation>
    </message>
    <message>
        <source> (pages go to regular files)</source>
        <translation> (Seiten gehen in gewöhnliche Dateien)</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>den Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>the printer &apos;%1&apos; has no paper %2 (it has: %3)</source>
        <translation>der Drucker &apos;%1&apos; hat kein Papier %2 (er hat: %3)</translation>
    </message>
    <message>
        <source>none listed</source>
        <translation>keines angegeben</translation>
    </message>
    <message>
        <source>the table has %1 rows of up to %2 columns, %3 cells, more than the %4 printvane lays out</source>
        <translation>die Tabelle hat %1 Zeilen mit bis zu %2 Spalten, %3 Zellen, mehr als die %4, die printvane setzt</translation>
    </message>
    <message>
        <source>none is installed</source>
        <translation>keiner ist installiert</translation>
    </message>
    <message>
        <source>installed: </source>
        <translation>installiert: </translation>
    </message>
    <message>
        <source>no printer named &apos;%1&apos; (%2)</source>
        <translation>kein Drucker namens &apos;%1&apos; (%2)</translation>
    </message>
    <message>
        <source>no default printer: none is installed, or name one with -P NAME</source>
        <translation>kein Standarddrucker: keiner ist installiert, oder einen mit -P NAME nennen</translation>
    </message>
    <message>
        <source>header file %1</source>
        <translation>Kopfzeilendatei %1</translation>
    </message>
    <message>
        <source>footer file %1</source>
        <translation>Fußzeilendatei %1</translation>
    </message>
    <message>
        <source>the table needs %1 mm across, the page has %2 mm: %3</source>
        <translation>die Tabelle braucht %1 mm in der Breite, die Seite hat %2 mm: %3</translation>
    </message>
    <message>
        <source>cells wrap (a smaller --font or --paper fits more)</source>
        <translation>Zellen brechen um (eine kleinere --font oder --paper fasst mehr)</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>die Standardausgabe</translation>
    </message>
    <message>
        <source>it is a terminal (redirect it, or give -o FILE.pdf)</source>
        <translation>sie ist ein Terminal (umleiten oder -o DATEI.pdf angeben)</translation>
    </message>
    <message>
        <source>cells wrap (--landscape fits more)</source>
        <translation>Zellen brechen um (--landscape fasst mehr)</translation>
    </message>
    <message>
        <source>the table&apos;s %1 columns need %2 across even one letter wide, but the page body is %3: %4</source>
        <translation>die %1 Spalten der Tabelle brauchen, jede nur einen Buchstaben breit, %2 in der Breite, der Seitenkörper ist aber %3 breit: %4</translation>
    </message>
    <message>
        <source>give a smaller --font or a larger --paper</source>
        <translation>eine kleinere --font oder ein größeres --paper angeben</translation>
    </message>
    <message>
        <source>give --landscape, a smaller --font or a larger --paper</source>
        <translation>--landscape, eine kleinere --font oder ein größeres --paper angeben</translation>
    </message>
    <message>
        <source>no font family &apos;%1&apos; is installed; printing with &apos;%2&apos;</source>
        <translation>keine Schriftfamilie &apos;%1&apos; installiert; gedruckt wird mit &apos;%2&apos;</translation>
    </message>
    <message>
        <source>a line of %1 pt %2 is %3 tall, but the page body between header and footer is %4: give a smaller --font size or smaller --margins</source>
        <translation>eine Zeile in %1 pt %2 ist %3 hoch, der Seitenkörper zwischen Kopf- und Fußzeile aber %4: eine kleinere Größe bei --font oder kleinere --margins angeben</translation>
    </message>
    <message>
        <source>a letter of %1 pt %2 is %3 wide, but the page body is %4: give a smaller --font size or smaller --margins</source>
        <translation>ein Buchstabe in %1 pt %2 ist %3 breit, der Seitenkörper aber %4: eine kleinere Größe bei --font oder kleinere --margins angeben</translation>
    </message>
    <message>
        <source>the document would take more than %1 pages, the most printvane lays out: give a smaller --font size or split the input</source>
        <translation>das Dokument bräuchte mehr als %1 Seiten, das Meiste, was printvane setzt: eine kleinere Größe bei --font angeben oder die Eingabe teilen</translation>
    </message>
    <message>
        <source>the document could not be laid out on the page</source>
        <translation>das Dokument ließ sich nicht auf der Seite setzen</translation>
    </message>
    <message>
        <source>cannot write standard output: %1</source>
        <translation>die Standardausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>the file standard input reads</source>
        <translation>die Datei, die die Standardeingabe liest</translation>
    </message>
    <message>
        <source>the input file &apos;%1&apos;</source>
        <translation>die Eingabedatei &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the header file &apos;%1&apos;</source>
        <translation>die Kopfzeilendatei &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the footer file &apos;%1&apos;</source>
        <translation>die Fußzeilendatei &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the preview window did not open</source>
        <translation>das Vorschaufenster ging nicht auf</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>bad page range %1-%2: the document has %3 page</source>
        <translation>ungültiger Seitenbereich %1-%2: das Dokument hat %3 Seite</translation>
    </message>
    <message>
        <source>bad page range %1-%2: the document has %3 pages</source>
        <translation>ungültiger Seitenbereich %1-%2: das Dokument hat %3 Seiten</translation>
    </message>
</context>
<context>
    <name>printvane-demo</name>
    <message>
        <source>Cell Format Editor</source>
        <translation>Zellformat bearbeiten</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>Ränder</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Borders</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Top border...</source>
        <translation>Rahmen oben...</translation>
    </message>
    <message>
        <source>Left border...</source>
        <translation>Rahmen links...</translation>
    </message>
    <message>
        <source>Right border...</source>
        <translation>Rahmen rechts...</translation>
    </message>
    <message>
        <source>Bottom border...</source>
        <translation>Rahmen unten...</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Schrift...</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Tab size</source>
        <translation>Tabulatorweite</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>NQX Printvane - General print tasks demo</source>
        <translation>NQX Printvane - Demo der allgemeinen Druckaufgaben</translation>
    </message>
    <message>
        <source>Text/edit/memo</source>
        <translation>Text/Eingabe/Memo</translation>
    </message>
    <message>
        <source>RTF</source>
        <translation>RTF</translation>
    </message>
    <message>
        <source>Grid/table</source>
        <translation>Raster/Tabelle</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Text printing options</source>
        <translation>Optionen für den Textdruck</translation>
    </message>
    <message>
        <source>Enforce existing line breaks</source>
        <translation>Vorhandene Zeilenumbrüche beibehalten</translation>
    </message>
    <message>
        <source>Load from file...</source>
        <translation>Aus Datei laden...</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>RTF printing options</source>
        <translation>Optionen für den RTF-Druck</translation>
    </message>
    <message>
        <source>Grid contents</source>
        <translation>Inhalt des Rasters</translation>
    </message>
    <message>
        <source>Autogenerate cell text</source>
        <translation>Zellentext erzeugen</translation>
    </message>
    <message>
        <source>Load cell text from file...</source>
        <translation>Zellentext aus Datei laden...</translation>
    </message>
    <message>
        <source>Get cell text from memo (1st tab)</source>
        <translation>Zellentext aus dem Memo (1. Reiter)</translation>
    </message>
    <message>
        <source>Grid/table printing options</source>
        <translation>Optionen für den Raster-/Tabellendruck</translation>
    </message>
    <message>
        <source>Cell format...</source>
        <translation>Zellformat...</translation>
    </message>
    <message>
        <source>Fixed cell (header) format...</source>
        <translation>Format der festen Zellen (Kopf)...</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>List View contents</source>
        <translation>Inhalt der Listenansicht</translation>
    </message>
    <message>
        <source>Autogenerate item text</source>
        <translation>Eintragstext erzeugen</translation>
    </message>
    <message>
        <source>Load item text from file...</source>
        <translation>Eintragstext aus Datei laden...</translation>
    </message>
    <message>
        <source>Get item text from memo (1st tab)</source>
        <translation>Eintragstext aus dem Memo (1. Reiter)</translation>
    </message>
    <message>
        <source>List View printing options</source>
        <translation>Optionen für den Druck der Listenansicht</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>The demo&apos;s stored form is missing from the program</source>
        <translation>Das gespeicherte Formular der Demo fehlt im Programm</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Line attributes</source>
        <translation>Linienattribute</translation>
    </message>
    <message>
        <source>Line sample</source>
        <translation>Linienmuster</translation>
    </message>
    <message>
        <source>Line style</source>
        <translation>Linienart</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Linienbreite</translation>
    </message>
    <message>
        <source>Line color...</source>
        <translation>Linienfarbe...</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;</source>
        <translation>Der Ordner &quot;%1&quot; kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;</source>
        <translation>&quot;%1&quot; kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The window for &quot;%1&quot; did not open</source>
        <translation>Das Fenster für &quot;%1&quot; ging nicht auf</translation>
    </message>
    <message>
        <source>no system printer; pages are laid out for A4 at 300 dpi and cannot be printed</source>
        <translation>kein Systemdrucker; die Seiten werden für A4 mit 300 dpi gesetzt und können nicht gedruckt werden</translation>
    </message>
</context>
</TS>
