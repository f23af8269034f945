// SheetJS peer of the sheet benchmark: XLSX.readFile and utils.sheet_to_csv
// of the first sheet, written to standard output. SheetJS is taken from
// $SHEETJS_DIR/node_modules (installed there by run.sh, outside the repository).
const path = require("path");
const XLSX = require(path.join(process.env.SHEETJS_DIR, "node_modules", "xlsx"));
const book = XLSX.readFile(process.argv[2]);
const csv = XLSX.utils.sheet_to_csv(book.Sheets[book.SheetNames[0]]);
process.stdout.write(csv);
process.stdout.write("\n");
