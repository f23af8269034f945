// The page of qtxfmt serve: a format code and values through GET
// /api/format as they are typed, and a workbook through POST /api/sheet.
// Every text from the server is set with textContent, never as markup.
"use strict";

(() => {
  const byId = (id) => document.getElementById(id);
  const code = byId("code");
  const values = byId("values");
  const locale = byId("locale");
  const rules = byId("rules");
  const dateSystem = byId("date-system");
  const codeMark = byId("code-mark");
  const codeError = byId("code-error");
  const outputRows = byId("output-rows");
  const sheetStatus = byId("sheet-status");
  const sheetNotices = byId("sheet-notices");
  const sheetTabs = byId("sheet-tabs");
  const sheets = byId("sheets");

  let limits = { maxUploadBytes: 64 << 20, maxSheetRows: 1000, maxValues: 1000 };
  let asked = 0; // the number of the latest request for the output
  let timer = 0;

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  async function getJson(response) {
    try {
      return await response.json();
    } catch (failure) {
      return { error: "the server sent no JSON (status " + response.status + ")" };
    }
  }

  // ---- The code and its values -------------------------------------------

  function valueLines() {
    return values.value.split(/\r?\n/).filter((line) => line.length > 0)
      .slice(0, limits.maxValues);
  }

  function markCode(position) {
    // position counts characters (code points) from 1; one past the end
    // marks where something is missing.
    const chars = Array.from(code.value);
    const at = Math.min(Math.max(position - 1, 0), chars.length);
    codeMark.replaceChildren(
      document.createTextNode(chars.slice(0, at).join("")),
      element("mark", at < chars.length ? "" : "at-end", at < chars.length ? chars[at] : " "),
      document.createTextNode(chars.slice(at + 1).join("")));
    codeMark.hidden = false;
  }

  function showProblem(message, position) {
    codeError.textContent = position ? message + " (character " + position + ")" : message;
    codeError.hidden = false;
    if (position) {
      markCode(position);
      code.setAttribute("aria-invalid", "true");
    } else {
      codeMark.hidden = true;
      code.removeAttribute("aria-invalid");
    }
    outputRows.replaceChildren();
  }

  function clearProblem() {
    codeError.hidden = true;
    codeError.textContent = "";
    codeMark.hidden = true;
    code.removeAttribute("aria-invalid");
  }

  function resultRow(result) {
    const row = element("tr", "result");
    row.append(element("td", "value", result.value));
    const text = element("td", "text");
    if (result.error) {
      text.classList.add("bad");
      text.textContent = result.error;
    } else {
      text.textContent = result.text;
      if (result.rgb) text.style.color = result.rgb;
    }
    row.append(text);
    const colour = element("td", "colour");
    if (result.colour) {
      const swatch = element("span", "swatch");
      swatch.style.backgroundColor = result.rgb;
      colour.append(swatch, element("span", "colour-word", result.colour));
    }
    row.append(colour);
    return row;
  }

  async function refresh() {
    const mine = ++asked;
    const query = new URLSearchParams();
    query.set("code", code.value);
    for (const value of valueLines()) query.append("value", value);
    query.set("locale", locale.value.trim() || "en-US");
    query.set("rules", rules.value);
    query.set("date-system", dateSystem.value);
    let response;
    let body;
    try {
      response = await fetch("/api/format?" + query.toString());
      body = await getJson(response);
    } catch (failure) {
      if (mine === asked) showProblem("the server did not answer: " + failure.message);
      return;
    }
    if (mine !== asked) return; // a later request is on its way
    if (!response.ok) {
      showProblem(body.error || "request failed", body.position);
      return;
    }
    clearProblem();
    outputRows.replaceChildren(...body.results.map(resultRow));
  }

  function refreshSoon() {
    clearTimeout(timer);
    timer = setTimeout(refresh, 60);
  }

  // ---- Workbooks ------------------------------------------------------------

  function columnName(index) {
    let name = "";
    for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26))
      name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
    return name;
  }

  function sheetTable(sheet) {
    const width = sheet.rows.reduce((most, row) => Math.max(most, row.length), 0);
    const table = element("table", "cells");
    const head = element("tr");
    head.append(element("th", "corner"));
    for (let c = 0; c < width; ++c) head.append(element("th", "column", columnName(c)));
    const thead = element("thead");
    thead.append(head);
    table.append(thead);
    const body = element("tbody");
    sheet.rows.forEach((cells, r) => {
      const row = element("tr");
      row.append(element("th", "row", String(r + 1)));
      for (let c = 0; c < width; ++c) {
        const cell = element("td", "", c < cells.length ? cells[c] : "");
        cell.dataset.cell = columnName(c) + (r + 1);
        row.append(cell);
      }
      body.append(row);
    });
    table.append(body);
    return table;
  }

  function showSheet(index) {
    Array.from(sheets.children).forEach((part, i) => { part.hidden = i !== index; });
    Array.from(sheetTabs.children).forEach((tab, i) => {
      tab.setAttribute("aria-selected", String(i === index));
    });
  }

  function showWorkbook(name, body) {
    sheetTabs.replaceChildren();
    sheets.replaceChildren();
    body.sheets.forEach((sheet, index) => {
      const tab = element("button", "tab", sheet.name);
      tab.type = "button";
      tab.setAttribute("role", "tab");
      tab.addEventListener("click", () => showSheet(index));
      sheetTabs.append(tab);
      const part = element("section", "sheet");
      part.dataset.sheet = sheet.name;
      if (sheet.truncated)
        part.append(element("p", "note", "Only the first " + sheet.rows.length + " rows are shown."));
      const scroll = element("div", "scroll");
      scroll.append(sheetTable(sheet));
      part.append(scroll);
      sheets.append(part);
    });
    if (body.sheets.length) showSheet(0);
    const count = body.sheets.length;
    sheetStatus.textContent = name + ": " + count + (count === 1 ? " sheet" : " sheets");
    sheetStatus.classList.remove("error");
    sheetNotices.replaceChildren(...body.notices.map((notice) => element("li", "", notice)));
  }

  function sheetProblem(message) {
    sheetStatus.textContent = message;
    sheetStatus.classList.add("error");
    sheetNotices.replaceChildren();
    sheetTabs.replaceChildren();
    sheets.replaceChildren();
  }

  let shownFile = null; // read again when the locale or the rules change

  async function readWorkbook(file) {
    if (!file) return;
    shownFile = file;
    if (file.size > limits.maxUploadBytes) {
      sheetProblem(file.name + " is larger than " + (limits.maxUploadBytes >> 20) + " MiB");
      return;
    }
    sheetStatus.classList.remove("error");
    sheetStatus.textContent = "Reading " + file.name + "…";
    const query = new URLSearchParams();
    query.set("locale", locale.value.trim() || "en-US");
    query.set("rules", rules.value);
    try {
      const response = await fetch("/api/sheet?" + query.toString(), {
        method: "POST",
        headers: { "Content-Type": "application/octet-stream" },
        body: file,
      });
      const body = await getJson(response);
      if (!response.ok) sheetProblem(file.name + ": " + (body.error || "request failed"));
      else showWorkbook(file.name, body);
    } catch (failure) { // no answer, or one the page cannot show
      sheetProblem(file.name + ": " + failure.message);
    }
  }

  // ---- Wiring ---------------------------------------------------------------

  for (const input of [code, values, locale]) input.addEventListener("input", refreshSoon);
  for (const input of [rules, dateSystem]) input.addEventListener("change", refresh);
  for (const input of [locale, rules])
    input.addEventListener("change", () => { if (shownFile) readWorkbook(shownFile); });

  const workbook = byId("workbook");
  workbook.addEventListener("change", () => readWorkbook(workbook.files[0]));
  const drop = byId("drop");
  // A file dropped anywhere on the page is read, never opened by the browser.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.target === document.documentElement || event.target === drop)
      drop.classList.remove("over");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    if (event.dataTransfer && event.dataTransfer.files.length)
      readWorkbook(event.dataTransfer.files[0]);
  });

  fetch("/api/limits").then((response) => response.json()).then((got) => {
    limits = got;
    byId("drop-hint").textContent = "(at most " + (limits.maxUploadBytes >> 20) +
      " MiB; the first " + limits.maxSheetRows.toLocaleString("en-US") + " rows of each sheet)";
  }).catch(() => {});
  refresh();
})();
