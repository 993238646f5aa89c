// The page's JavaScript as one-way modules, read from its sources (node
// alone, no browser): no module imports itself through others; a module's
// top level only declares (web/page/main.js, the one entry, alone calls
// its start), so no listener is added at import time; and every module
// imports what it uses of the others, as a bundler that scopes each module
// needs (the assembled script, one scope for all, would hide a missing one).
//
//   node modules_test.mjs PAGE_DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const acorn = require('/usr/share/nodejs/acorn/dist/acorn.js');
const walk = require('/usr/share/nodejs/acorn-walk/dist/walk.js');

const [pageDir] = process.argv.slice(2);
if (!pageDir) throw new Error('usage: modules_test.mjs PAGE_DIR');
const ENTRY = 'main.js';

// The page's modules: the files that import or export (the clock's worker
// is a script of its own; the build scripts run under node).
const modules = new Map();
for (const name of fs.readdirSync(pageDir).filter((n) => n.endsWith('.js')).sort()) {
  const source = fs.readFileSync(path.join(pageDir, name), 'utf8');
  const ast = acorn.parse(source, { ecmaVersion: 2021, sourceType: 'module', locations: true });
  if (ast.body.some((s) => /^(Import|Export)/.test(s.type))) modules.set(name, ast);
}
// The page's modules a module imports, by file name. (A bare name is the
// build's own: the lessons, made into a module from lessons/.)
const importsOf = (ast) => ast.body.filter((s) => s.type === 'ImportDeclaration' && s.source.value.startsWith('.'))
  .map((s) => s.source.value.replace(/^\.\//, ''));

test('the page is made of modules, and main.js is among them', () => {
  assert.ok(modules.size >= 10, `${[...modules.keys()]}`);
  assert.ok(modules.has(ENTRY));
});

test('no import circle', () => {
  // Depth first; a module met again while it is still open closes a circle.
  const state = new Map();  // name -> 'open' | 'done'
  const visit = (name, trail) => {
    if (state.get(name) === 'done' || !modules.has(name)) return;
    assert.notEqual(state.get(name), 'open', `import circle: ${[...trail, name].join(' -> ')}`);
    state.set(name, 'open');
    for (const next of importsOf(modules.get(name))) visit(next, [...trail, name]);
    state.set(name, 'done');
  };
  for (const name of modules.keys()) visit(name, []);
});

test('every module is reached from main.js, and every import names a module', () => {
  const reached = new Set();
  const visit = (name) => {
    if (reached.has(name)) return;
    reached.add(name);
    for (const next of importsOf(modules.get(name))) {
      assert.ok(modules.has(next), `${name} imports ${next}, which is no module of the page`);
      visit(next);
    }
  };
  visit(ENTRY);
  assert.deepEqual([...modules.keys()].filter((name) => !reached.has(name)), []);
});

// A call made while the module is imported: in its top level, outside any
// function (a function's body runs only when called).
function topLevelCalls(ast) {
  const calls = [];
  const visit = (node) => {
    if (!node || typeof node.type !== 'string') return;
    if (/Function/.test(node.type)) return;
    if (node.type === 'CallExpression' || node.type === 'NewExpression') calls.push(node);
    for (const value of Object.values(node)) {
      if (Array.isArray(value)) value.forEach(visit);
      else if (value && typeof value.type === 'string') visit(value);
    }
  };
  ast.body.forEach(visit);
  return calls;
}
const calleeName = (call) => (call.callee.type === 'MemberExpression' ? call.callee.property.name : call.callee.name);

test('no module adds a listener at import time', () => {
  const found = [];
  for (const [name, ast] of modules) {
    for (const call of topLevelCalls(ast)) {
      if (calleeName(call) === 'addEventListener') found.push(`${name}:${call.loc.start.line}`);
    }
  }
  assert.deepEqual(found, []);
});

test('a module\'s top level only declares; main.js alone starts the page', () => {
  const declaration = /^(Import|Export\w*|Function|Class|Variable)Declaration$/;
  const found = [];
  for (const [name, ast] of modules) {
    const statements = ast.body.filter((s) => !declaration.test(s.type));
    if (name === ENTRY) {
      assert.equal(statements.length, 1, 'main.js: one statement, its start');
      assert.equal(statements[0].expression?.type, 'CallExpression');
      continue;
    }
    for (const s of statements) found.push(`${name}:${s.loc.start.line}: ${s.type}`);
  }
  assert.deepEqual(found, []);
});

// The names a module binds anywhere (its imports, declarations, parameters).
function boundNames(ast) {
  const names = new Set();
  const pattern = (p) => {
    if (!p) return;
    if (p.type === 'Identifier') names.add(p.name);
    else if (p.type === 'ObjectPattern') p.properties.forEach((q) => pattern(q.type === 'RestElement' ? q.argument : q.value));
    else if (p.type === 'ArrayPattern') p.elements.forEach(pattern);
    else if (p.type === 'AssignmentPattern') pattern(p.left);
    else if (p.type === 'RestElement') pattern(p.argument);
  };
  walk.full(ast, (node) => {
    if (node.type === 'ImportSpecifier' || node.type === 'ImportDefaultSpecifier' || node.type === 'ImportNamespaceSpecifier') names.add(node.local.name);
    if (node.type === 'VariableDeclarator') pattern(node.id);
    if ((node.type === 'FunctionDeclaration' || node.type === 'ClassDeclaration' || node.type === 'FunctionExpression' || node.type === 'ClassExpression') && node.id) names.add(node.id.name);
    if (/Function/.test(node.type)) node.params.forEach(pattern);
    if (node.type === 'CatchClause') pattern(node.param);
  });
  return names;
}

// The names it uses as variables (not as a property's or a key's name).
function usedNames(ast) {
  const names = new Set();
  walk.ancestor(ast, {
    Identifier(node, ancestors) {
      const parent = ancestors[ancestors.length - 2];
      if (parent?.type === 'MemberExpression' && parent.property === node && !parent.computed) return;
      if ((parent?.type === 'Property' || parent?.type === 'MethodDefinition') && parent.key === node && !parent.computed && !parent.shorthand) return;
      names.add(node.name);
    },
  });
  return names;
}

test('every module imports what it uses of the others', () => {
  const exported = new Map();  // name -> module
  for (const [name, ast] of modules) {
    for (const s of ast.body) {
      if (s.type !== 'ExportNamedDeclaration' || !s.declaration) continue;
      const d = s.declaration;
      const names = d.type === 'VariableDeclaration' ? d.declarations.map((v) => v.id.name) : [d.id.name];
      for (const n of names) exported.set(n, name);
    }
  }
  const missing = [];
  for (const [name, ast] of modules) {
    const bound = boundNames(ast);
    for (const used of usedNames(ast)) {
      if (!bound.has(used) && exported.has(used)) missing.push(`${name} uses ${used} of ${exported.get(used)} without importing it`);
    }
  }
  assert.deepEqual(missing, []);
});
