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
                          one file per page, NAME-1.EXT, NAME-2.EXT, ...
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
                          .png: eine Datei je Seite, NAME-1.EXT, NAME-2.EXT, ...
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
</context>
</TS>
